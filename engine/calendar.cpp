/*
 * Classifies dates for pay. calendarKind uses only the holiday table and the weekday. dayKind
 * applies its rules in order: a statutory holiday first, then a table workday, then a table
 * holiday or a Sunday as rest, then Monday to Friday as workdays, and last a Saturday that the
 * schedule decides.
 */
#include "engine/calendar.hpp"

#include "engine/holiday_calendar.hpp"
#include "engine/salary_params.hpp"

namespace wt {

namespace {

constexpr int sunday = 0;
constexpr int saturday = 6;

// Monday 2026-01-05: Saturdays an even number of weeks from it are worked under `alt`.
constexpr CivilDate alternatingAnchor{2026, 1, 5};

// Rounds toward negative infinity, e.g. floorDiv(-1, 7) is -1 where -1 / 7 is 0, so dates before
// the anchor still alternate week by week.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t quotient = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? quotient - 1 : quotient;
}

bool isWorkingSaturday(ScheduleType schedule, CivilDate date) {
    switch (schedule) {
    case ScheduleType::singleRest: return true;
    // Days from the anchor Monday are floored to whole weeks, and an even week count means a
    // worked Saturday. For example, Saturday 2026-01-10 falls in week 0 and is worked; 2026-01-17
    // falls in week 1 and is rest.
    case ScheduleType::alternating: return floorDiv(daysBetween(alternatingAnchor, date), 7) % 2 == 0;
    case ScheduleType::doubleRest: return false;
    }
    return false;
}

} // namespace

std::string_view keyOf(CalendarKind kind) {
    switch (kind) {
    case CalendarKind::holiday: return "holiday";
    case CalendarKind::workday: return "workday";
    case CalendarKind::weekend: return "weekend";
    case CalendarKind::weekday: return "weekday";
    }
    return {};
}

std::string_view keyOf(DayKind kind) {
    switch (kind) {
    case DayKind::statutory: return "statutory";
    case DayKind::workday: return "workday";
    case DayKind::rest: return "rest";
    }
    return {};
}

CalendarKind calendarKind(CivilDate date) {
    switch (tableDay(date)) {
    case TableDay::holiday: return CalendarKind::holiday;
    case TableDay::workday: return CalendarKind::workday;
    case TableDay::none: break;
    }
    return isWeekend(date) ? CalendarKind::weekend : CalendarKind::weekday;
}

DayKind dayKind(ScheduleType schedule, CivilDate date) {
    if (isStatutoryHoliday(date)) {
        return DayKind::statutory;
    }
    const TableDay table = tableDay(date);
    if (table == TableDay::workday) {
        return DayKind::workday;
    }
    const int weekday = weekdayOf(date);
    if (table == TableDay::holiday || weekday == sunday) {
        return DayKind::rest;
    }
    if (weekday != saturday) {
        return DayKind::workday;
    }
    return isWorkingSaturday(schedule, date) ? DayKind::workday : DayKind::rest;
}

DayKind dayKind(const SalaryParams& params, CivilDate date) { return dayKind(params.scheduleType, date); }

bool isWeekend(CivilDate date) {
    const int weekday = weekdayOf(date);
    return weekday == sunday || weekday == saturday;
}

} // namespace wt
