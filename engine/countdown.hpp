#pragma once
// Countdowns of the clock page: days to payday, seconds to the end and start of the working day.

#include "engine/salary_params.hpp"

#include <cstdint>

namespace wt {

// Calendar days from the date of `nowMs` to the next payday, 0 on payday. A payday of 0 or NaN
// means the 15th; it is truncated and clamped to 1..31, and to the length of short months.
int daysToPayday(double payDay, std::int64_t nowMs);

// Whole seconds from the time of day of `nowMs` (milliseconds ignored) to `workEnd` / `workStart`
// of the same day; negative once that time has passed.
std::int64_t secondsToWorkEnd(const SalaryParams& params, std::int64_t nowMs);
std::int64_t secondsToWorkStart(const SalaryParams& params, std::int64_t nowMs);

} // namespace wt
