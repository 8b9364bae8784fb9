#pragma once
// Which of the ten worker illustrations the clock page shows, and the image file for it.

#include "engine/choices.hpp"
#include "engine/day_progress.hpp"
#include "engine/salary_params.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace wt {

// Whether the slacking-off timer runs at the evaluated instant.
enum class SlackingOff : bool { stopped = false, running = true };

struct WorkerStatus {
    std::string id;   // "01" .. "10"
    std::string name; // the state's Chinese name
    std::string imgPath;

    bool operator==(const WorkerStatus&) const = default;
};

// The picture of the worker at `instantMs`, from the time of day, the day's class and `state`
// (the DayState of dayProgress, evaluated at the slacking-off start while the timer runs).
WorkerStatus workerStatus(const SalaryParams& params, std::int64_t instantMs, DayState state,
                          SlackingOff slacking);

// "/assets/workers/{jobType}/{id}-{gender}-{name}.webp", e.g. /assets/workers/sales/07-女-工作中.webp.
std::string workerImagePath(JobType jobType, Gender gender, std::string_view id, std::string_view name);

} // namespace wt
