#pragma once
// Countdowns of the clock page: days to payday, seconds to the end and start of the working day.

#include "base/local_time.hpp"
#include "engine/salary_params.hpp"

#include <cstdint>

namespace wt {

// Calendar days from the date of `now` to the next payday, 0 on payday. A payday of 0 or NaN
// means the 15th; it is truncated and clamped to 1..31, and to the length of short months.
int daysToPayday(double payDay, const ZonedInstant& now);

// Whole seconds from the time of day of `now` (milliseconds ignored) to `workEnd` / `workStart`
// of the same day; negative once that time has passed.
std::int64_t secondsToWorkEnd(const SalaryParams& params, const ZonedInstant& now);
std::int64_t secondsToWorkStart(const SalaryParams& params, const ZonedInstant& now);

} // namespace wt
