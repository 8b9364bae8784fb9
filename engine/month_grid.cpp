/*
 * Builds the display cells of one month, padded to whole Monday-first weeks, and fills each cell
 * with its badge, its logged minutes and a today flag.
 */
#include "engine/month_grid.hpp"

#include "base/local_time.hpp"
#include "engine/day_badge.hpp"

namespace wt {

std::array<std::string_view, 7> weekdayHeaders() { return {"一", "二", "三", "四", "五", "六", "日"}; }

std::vector<MonthGridCell> monthGrid(int year, int month, const WorkLog& workLog, std::int64_t todayMs,
                                     const SalaryParams* schedule) {
    const CivilDate first = calendarDate(year, month, 1);
    const int length = daysInMonth(first.year, first.month);
    // The shift makes Monday 0, so weekdayOf counts from Sunday as 0. A month starting on
    // Wednesday (3) gets 2 leading cells; with 31 days, (2 + 31) % 7 = 5 leaves 2 trailing cells,
    // 35 cells in all.
    const int leading = (weekdayOf(first) + 6) % 7; // Monday 0 .. Sunday 6
    const int trailing = (7 - (leading + length) % 7) % 7;
    const std::string today = dateKey(localDateTime(todayMs).date());

    std::vector<MonthGridCell> cells;
    cells.reserve(static_cast<std::size_t>(leading + length + trailing));
    for (int offset = -leading; offset < length + trailing; ++offset) {
        const CivilDate date = addDays(first, offset);
        MonthGridCell cell;
        cell.key = dateKey(date);
        cell.day = date.day;
        cell.inMonth = offset >= 0 && offset < length;
        DayBadge badge = dayBadge(date, schedule);
        cell.type = badge.type;
        cell.label = std::move(badge.label);
        // A logged entry of zero minutes still sets workMinutes, but it leaves hasWork false.
        if (const auto entry = workLog.find(cell.key); entry != workLog.end()) {
            cell.workMinutes = entry->second.minutes;
            cell.hasWork = cell.workMinutes > 0;
        }
        cell.isToday = cell.key == today;
        cells.push_back(std::move(cell));
    }
    return cells;
}

} // namespace wt
