#pragma once
// Today as the clock page shows it, evaluated from the settings, the slacking-off state and the
// work log at one instant. The clock calls and `wagetick status` both answer these figures, so the
// panel and the window never disagree. Pure: reads nothing, writes nothing.

#include "base/json.hpp"
#include "base/local_time.hpp"
#include "engine/day_progress.hpp"
#include "engine/salary_params.hpp"
#include "engine/work_log_entry.hpp"
#include "store/fishing_state.hpp"

#include <cstdint>

namespace wt {

struct ClockInputs {
    const SalaryParams& params;
    const FishingState& fishing;
    const WorkLog& workLog;
};

// {earnedAmount}: the live amount, continuous.
Json tickFigures(const ClockInputs& inputs, std::int64_t nowMs);

struct RefreshFigures {
    Json figures;         // what clock.refresh answers
    CivilDate date;       // today's local date
    DayProgress progress; // at whole minutes, with today's manual record applied
};

RefreshFigures refreshFigures(const ClockInputs& inputs, std::int64_t nowMs);

} // namespace wt
