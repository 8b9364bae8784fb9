#pragma once
// A month of the work calendar as a grid of weeks starting on Monday.

#include "engine/calendar.hpp"
#include "engine/salary_params.hpp"
#include "engine/work_log_entry.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wt {

struct MonthGridCell {
    std::string key; // date key
    int day = 1;
    bool inMonth = false; // false for the leading and trailing days of the neighbouring months
    CalendarKind type = CalendarKind::weekday;
    std::string label;    // "休", "班" or empty
    bool hasWork = false; // an entry with minutes above 0
    double workMinutes = 0;
    bool isToday = false;

    bool operator==(const MonthGridCell&) const = default;
};

// The column headings, Monday first.
std::array<std::string_view, 7> weekdayHeaders();

// The cells of `month` (1..12) of `year` in display order, seven to a row (28, 35 or 42 cells),
// padded with the days of the neighbouring months. Badges as dayBadge with `schedule`; `todayMs` marks
// the cell of its local date.
std::vector<MonthGridCell> monthGrid(int year, int month, const WorkLog& workLog, std::int64_t todayMs,
                                     const SalaryParams* schedule = nullptr);

} // namespace wt
