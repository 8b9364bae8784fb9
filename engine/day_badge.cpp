/*
 * Chooses a date's badge. The calendar kind comes from the holiday table and is reread through the
 * user's schedule when one is given; the label follows from the resulting kind. calendarDate
 * normalizes out-of-range months and days first.
 */
#include "engine/day_badge.hpp"

#include "base/local_time.hpp"

namespace wt {

namespace {

CalendarKind badgeType(CivilDate date, const SalaryParams* schedule) {
    const CalendarKind kind = calendarKind(date);
    // An adjusted working day stays workday under any schedule, so its "班" badge survives.
    if (kind == CalendarKind::workday || schedule == nullptr) {
        return kind;
    }
    switch (dayKind(*schedule, date)) {
    case DayKind::statutory: return CalendarKind::holiday;
    case DayKind::rest: return CalendarKind::weekend;
    case DayKind::workday: return CalendarKind::weekday;
    }
    return kind;
}

std::string badgeLabel(CalendarKind type) {
    switch (type) {
    case CalendarKind::holiday:
    case CalendarKind::weekend: return "休";
    case CalendarKind::workday: return "班";
    case CalendarKind::weekday: return {};
    }
    return {};
}

} // namespace

DayBadge dayBadge(CivilDate date, const SalaryParams* schedule) {
    const CalendarKind type = badgeType(date, schedule);
    return {type, badgeLabel(type)};
}

DayBadge dayBadge(int year, int month, int day, const SalaryParams* schedule) {
    return dayBadge(calendarDate(year, month, day), schedule);
}

CivilDate calendarDate(int year, int month, int day) {
    const int monthIndex = month - 1;
    // Floor division of the zero-based month. Month 13 is index 12 with shift 1, giving January of
    // the next year. Month 0 is index -1 with shift -1, giving December of the year before.
    const int yearShift = monthIndex >= 0 ? monthIndex / 12 : -((11 - monthIndex) / 12);
    const CivilDate first{year + yearShift, monthIndex - yearShift * 12 + 1, 1};
    return addDays(first, static_cast<std::int64_t>(day) - 1);
}

} // namespace wt
