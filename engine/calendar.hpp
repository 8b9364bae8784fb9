#pragma once
// How a calendar date is paid: as a working day, a rest day or a statutory holiday.

#include "base/local_time.hpp"
#include "engine/choices.hpp"
#include "engine/date_key.hpp"

#include <string_view>

namespace wt {

struct SalaryParams;

// The class of a date from the holiday table and the weekday alone.
enum class CalendarKind { holiday, workday, weekend, weekday };
// The class of a date for pay under the user's schedule.
enum class DayKind { statutory, workday, rest };

std::string_view keyOf(CalendarKind kind); // "holiday", "workday", "weekend", "weekday"
std::string_view keyOf(DayKind kind);      // "statutory", "workday", "rest"

CalendarKind calendarKind(CivilDate date);

// Reads only the schedule of `params`.
DayKind dayKind(const SalaryParams& params, CivilDate date);
DayKind dayKind(ScheduleType schedule, CivilDate date);

// Saturday or Sunday, whatever the holiday table says.
bool isWeekend(CivilDate date);

} // namespace wt
