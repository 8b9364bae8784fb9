#pragma once
// The built-in calendar of Chinese public holidays and adjusted working days, 2025 to 2027.

#include "base/local_time.hpp"

#include <span>

namespace wt {

// The day table's word on a date: a day off (statutory or bridged), an adjusted working day (a
// weekend day worked to make up for a bridge day), or nothing.
enum class TableDay { none, holiday, workday };

struct MonthDay {
    int month;
    int day;
};

struct HolidayYear {
    int year;
    std::span<const MonthDay> holidays;  // every day off of the table, statutory ones included
    std::span<const MonthDay> workdays;  // adjusted working days
    std::span<const MonthDay> statutory; // statutory holidays proper
};

// The years with tables, oldest first. Every other year has empty tables.
std::span<const HolidayYear> holidayYears();

TableDay tableDay(CivilDate date);
bool isStatutoryHoliday(CivilDate date);

} // namespace wt
