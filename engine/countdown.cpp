/*
 * Computes the clock page's countdowns from a zoned instant. Days to payday come from calendar
 * arithmetic on the local date. The work countdowns are signed differences between the stored
 * start or end minutes and the local time of day.
 */
#include "engine/countdown.hpp"

#include "base/local_time.hpp"
#include "engine/rates.hpp"

#include <algorithm>
#include <cmath>

namespace wt {

namespace {

std::int64_t secondsOfDay(const LocalDateTime& time) {
    return std::int64_t{time.hours} * 3600 + time.minutes * 60 + time.seconds;
}

} // namespace

int daysToPayday(double payDay, const ZonedInstant& now) {
    // A payday of 0 or NaN falls back to 15. Then 12.7 truncates to 12, 40 clamps to 31 and -3
    // clamps to 1.
    const double given = std::isnan(payDay) || payDay == 0 ? 15 : payDay;
    const int day = static_cast<int>(std::clamp(std::trunc(given), 1.0, 31.0));
    const CivilDate today = now.local.date();
    CivilDate payday{today.year, today.month, std::min(day, daysInMonth(today.year, today.month))};
    // Once this month's payday has passed, the target moves to next month, and December rolls into
    // January of the next year. The day is capped again, so 31 becomes 30 in a 30-day month.
    if (today.day > payday.day) {
        const int year = today.month == 12 ? today.year + 1 : today.year;
        const int month = today.month == 12 ? 1 : today.month + 1;
        payday = {year, month, std::min(day, daysInMonth(year, month))};
    }
    return static_cast<int>(daysBetween(today, payday));
}

std::int64_t secondsToWorkEnd(const SalaryParams& params, const ZonedInstant& now) {
    return std::int64_t{params.workEnd.minutes()} * 60 - secondsOfDay(now.local);
}

std::int64_t secondsToWorkStart(const SalaryParams& params, const ZonedInstant& now) {
    return std::int64_t{params.workStart.minutes()} * 60 - secondsOfDay(now.local);
}

} // namespace wt
