#pragma once
// The rates the whole system uses, derived from the settings record.

#include "base/json.hpp"
#include "base/local_time.hpp"
#include "engine/number_coercion.hpp"
#include "engine/salary_params.hpp"

#include <concepts>
#include <string>
#include <string_view>

namespace wt {

// "HH:MM" to minutes after midnight: the integer at the start of each piece around ":", 0 where a
// piece is missing or starts with no number ("18:30" -> 1110, "" -> 0).
int parseClockTime(std::string_view text);
// Anything but text gives 0. (A template, so that text never converts to Json on the way.)
template <std::same_as<Json> Value> int parseClockTime(const Value& value) {
    return value.is_string() ? parseClockTime(std::string_view(value.template get_ref<const std::string&>())) : 0;
}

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
