#pragma once
// Calendar dates and the local calendar of an instant (the process's time zone, as TZ sets it).
// Day arithmetic works on calendar dates alone, so it never depends on daylight saving.

#include <compare>
#include <cstdint>

namespace wt {

// A calendar date: month 1..12, day 1..31.
struct CivilDate {
    int year = 1970;
    int month = 1;
    int day = 1;
    auto operator<=>(const CivilDate&) const = default;
};

// The local calendar of an instant. weekday: 0 = Sunday .. 6 = Saturday.
struct LocalDateTime {
    int year = 1970;
    int month = 1;
    int day = 1;
    int weekday = 4;
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    int milliseconds = 0;

    CivilDate date() const { return {year, month, day}; }
    bool operator==(const LocalDateTime&) const = default;
};

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar, and back.
std::int64_t daysFromCivil(CivilDate date);
CivilDate civilFromDays(std::int64_t days);

CivilDate addDays(CivilDate date, std::int64_t days);
// Whole calendar days from `from` to `to` (negative when `to` is earlier).
std::int64_t daysBetween(CivilDate from, CivilDate to);
int weekdayOf(CivilDate date);
int daysInMonth(int year, int month);
// True for a date that exists in the calendar.
bool isValidDate(int year, int month, int day);

// The local calendar of an instant given in milliseconds since 1970-01-01 UTC.
LocalDateTime localDateTime(std::int64_t instantMs);

// An instant with its local calendar, read once. Whoever evaluates one instant several ways (the
// clock's tick and refresh) localises it once and passes this down. An instant in milliseconds
// converts to one implicitly, localising it there, so a caller with a single use passes the number.
struct ZonedInstant {
    ZonedInstant(std::int64_t ms) : instantMs(ms), local(localDateTime(ms)) {}

    std::int64_t instantMs;
    LocalDateTime local;

    bool operator==(const ZonedInstant&) const = default;
};

// The instant of a local date and time of day, as JavaScript's new Date(y, m - 1, d, h, mi, s, ms):
// a time that falls into a daylight-saving gap moves forward by the gap.
std::int64_t localInstant(CivilDate date, int hours = 0, int minutes = 0, int seconds = 0,
                          int milliseconds = 0);

} // namespace wt
