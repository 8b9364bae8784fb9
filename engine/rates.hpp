#pragma once
// The rates the whole system uses, derived from the settings record.

#include "base/local_time.hpp"
#include "engine/clock_time.hpp"
#include "engine/number_coercion.hpp"
#include "engine/salary_params.hpp"

#include <string_view>

namespace wt {

// Minutes of a full regular day: the working hours less the part of the lunch break inside them.
double dailyWorkMinutes(const SalaryParams& params);
// The lunch break's length, 0 when lunch is off; not clipped to the working hours.
double lunchBreakMinutes(const SalaryParams& params);
// Monthly-equivalent income in yuan.
double monthlyIncome(const SalaryParams& params);
// Regular pay per hour in yuan; 0 under monthly pay when the day has no working time.
double hourlyRate(const SalaryParams& params);
double minuteRate(const SalaryParams& params);
// Overtime pay per hour on `date`: the fixed amount, or the hourly rate times the multiplier of the
// date's kind (statutory, rest or working day).
double overtimeHourlyRate(const SalaryParams& params, CivilDate date);

// True when `joinDate` is not a YYYY-MM-DD shape (empty: no restriction) or the date is not before it.
bool hasJoined(const SalaryParams& params, CivilDate date);
bool hasJoined(const SalaryParams& params, std::string_view dateKey);

} // namespace wt
