#pragma once
// The one-character badge of a date in the work calendar: "休" for a day off, "班" for an adjusted
// working day.

#include "engine/calendar.hpp"
#include "engine/salary_params.hpp"

#include <string>

namespace wt {

// The badge types are the four calendar kinds, read under the user's schedule when there is one.
struct DayBadge {
    CalendarKind type = CalendarKind::weekday;
    std::string label;

    bool operator==(const DayBadge&) const = default;
};

// Without `schedule` the badge follows the holiday table and the weekday alone; with it, the user's
// rest days count as `weekend` and statutory holidays as `holiday`.
DayBadge dayBadge(CivilDate date, const SalaryParams* schedule = nullptr);
DayBadge dayBadge(int year, int month, int day, const SalaryParams* schedule = nullptr);

// The date that year, month (1..12) and day name; a month or day out of range rolls over into the
// neighbouring months, as JavaScript's Date does (2026-13-01 is 2027-01-01, 2026-02-30 is 2026-03-02).
CivilDate calendarDate(int year, int month, int day);

} // namespace wt
