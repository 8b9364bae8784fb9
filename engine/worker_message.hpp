#pragma once
// The encouraging line above the amount and the line beneath it.

#include "engine/day_progress.hpp"
#include "engine/salary_params.hpp"
#include "engine/worker_status.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace wt {

struct WorkerMessage {
    std::string text;
    std::string sub; // may be empty

    bool operator==(const WorkerMessage&) const = default;
};

// The message pair at `instantMs`. `statusName` is the name of workerStatus (may be empty); where a
// rule offers several lines, the day of the month picks one, so the line changes from day to day.
WorkerMessage workerMessage(const SalaryParams& params, std::int64_t instantMs, DayState state,
                            std::string_view statusName, SlackingOff slacking);

} // namespace wt
