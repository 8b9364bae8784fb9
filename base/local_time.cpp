/*
 * Converts between millisecond instants and local calendar dates and times. Date arithmetic runs
 * on a count of days since 1970-01-01 in the proleptic Gregorian calendar, computed in 400-year
 * eras with floor division so negative years and days work. Local offsets come from localtime_r's
 * tm_gmtoff.
 */
#include "base/local_time.hpp"

#include <ctime>

namespace wt {

namespace {

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    // Rounds toward negative infinity where C++ division truncates: floorDiv(-1, 1000) is -1, not
    // 0.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

std::int64_t floorMod(std::int64_t a, std::int64_t b) { return a - floorDiv(a, b) * b; }

// Seconds east of UTC of the local zone at an instant given in seconds.
std::int64_t utcOffsetAt(std::int64_t instantSeconds) {
    const auto time = static_cast<std::time_t>(instantSeconds);
    std::tm parts{};
    localtime_r(&time, &parts);
    return parts.tm_gmtoff;
}

} // namespace

// Howard Hinnant's civil-date algorithms.
std::int64_t daysFromCivil(CivilDate date) {
    // Years counted from March put the leap day last, so January and February belong to the
    // previous year; mp 0 is March, 11 February.
    const std::int64_t y = date.year - (date.month <= 2 ? 1 : 0);
    const std::int64_t era = floorDiv(y, 400);
    const std::int64_t yoe = y - era * 400;
    const std::int64_t mp = (date.month + 9) % 12;
    const std::int64_t doy = (153 * mp + 2) / 5 + date.day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era is 146097 days, and the offset makes 1970-01-01 day 0: it gives era 4, doe 135080,
    // and 4 * 146097 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

CivilDate civilFromDays(std::int64_t days) {
    const std::int64_t z = days + 719468;
    const std::int64_t era = floorDiv(z, 146097);
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
    return {year, month, day};
}

CivilDate addDays(CivilDate date, std::int64_t days) { return civilFromDays(daysFromCivil(date) + days); }

std::int64_t daysBetween(CivilDate from, CivilDate to) { return daysFromCivil(to) - daysFromCivil(from); }

// Day 0, 1970-01-01, was a Thursday, so adding 4 numbers weekdays 0 for Sunday to 6 for Saturday,
// as tm_wday does.
int weekdayOf(CivilDate date) { return static_cast<int>(floorMod(daysFromCivil(date) + 4, 7)); }

int daysInMonth(int year, int month) {
    static constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : lengths[month - 1];
}

bool isValidDate(int year, int month, int day) {
    return month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month);
}

LocalDateTime localDateTime(std::int64_t instantMs) {
    // Floor division keeps the millisecond part in 0 to 999 before 1970: -1 ms is second -1 and
    // 999 ms.
    const std::int64_t seconds = floorDiv(instantMs, 1000);
    const auto time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    localtime_r(&time, &parts);
    return {
        parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_wday,
        parts.tm_hour,        parts.tm_min,     parts.tm_sec,  static_cast<int>(instantMs - seconds * 1000)};
}

std::int64_t localInstant(CivilDate date, int hours, int minutes, int seconds, int milliseconds) {
    const std::int64_t wall = daysFromCivil(addDays(date, 0)) * 86400 +
                              static_cast<std::int64_t>(hours) * 3600 +
                              static_cast<std::int64_t>(minutes) * 60 + seconds;
    // JavaScript reads a wall time with the offset in force before a transition: a time inside a
    // daylight-saving gap lands after it, a repeated hour gives its earlier instant. Start from
    // the offset a day earlier and take the offset of the candidate when that does not read back.
    const std::int64_t firstOffset = utcOffsetAt(wall - 86400);
    const std::int64_t candidate = wall - firstOffset;
    const std::int64_t secondOffset = utcOffsetAt(candidate);
    const std::int64_t other = wall - secondOffset;
    // For a jump from UTC+1 to UTC+2 at 02:00, wall 02:30 gives candidate 01:30 UTC, read as
    // 03:30; other, 00:30 UTC, reads as 01:30; neither reads back, so the candidate after the gap
    // is kept.
    const bool otherReadsBack = other + utcOffsetAt(other) == wall;
    const bool candidateReadsBack = candidate + secondOffset == wall;
    const std::int64_t chosen = !candidateReadsBack && otherReadsBack ? other : candidate;
    return chosen * 1000 + milliseconds;
}

} // namespace wt
