/*
 * Tests monthGrid, which lays a month out as whole Monday-to-Sunday weeks padded with neighbouring
 * days. Each cell carries its date key, day number, in-month flag, calendar kind, label, logged
 * minutes and today flag. The file also tests dayBadge, weekdayHeaders and calendarDate; a day's
 * kind depends on the optional schedule passed last.
 */
#include "engine/month_grid.hpp"

#include "base/local_time.hpp"
#include "engine/day_badge.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace wt {
namespace {

// Local 12:00 of a date, passed to monthGrid as the current instant.
std::int64_t noonOf(CivilDate date) { return localInstant(date, 12, 0); }

// A log entry with only its minutes set and every other member left at its default.
WorkLogEntry entryOf(double minutes) {
    WorkLogEntry entry;
    entry.minutes = minutes;
    return entry;
}

TEST(WeekdayHeaders, StartOnMonday) {
    const auto headers = weekdayHeaders();
    const char* expected[] = {"一", "二", "三", "四", "五", "六", "日"};
    for (std::size_t i = 0; i < headers.size(); ++i) {
        EXPECT_EQ(headers[i], expected[i]);
    }
}

TEST(MonthGrid, PadsWholeWeeksWithTheNeighbouringMonths) {
    const struct {
        int year, month;
        std::size_t cells;
        int leading;
        const char* first;
        const char* last;
    } cases[] = {
        {2027, 2, 28, 0, "2027-02-01", "2027-02-28"},  // starts on a Monday, 28 days
        {2026, 3, 42, 6, "2026-02-23", "2026-04-05"},  // starts on a Sunday
        {2026, 1, 35, 3, "2025-12-29", "2026-02-01"},  // leading days from the previous year
        {2026, 12, 35, 1, "2026-11-30", "2027-01-03"}, // trailing days in the next year
        {2024, 2, 35, 3, "2024-01-29", "2024-03-03"},  // leap February
    };
    // March 2026 begins on a Sunday, so six February days lead; 6 + 31 = 37 cells round up to six
    // weeks, 42, ending on April 5. February 2027 begins on a Monday with 28 days and fills four
    // weeks with no padding.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        const auto grid = monthGrid(c.year, c.month, {}, noonOf({2026, 1, 8}));
        ASSERT_EQ(grid.size(), c.cells);
        EXPECT_EQ(grid.front().key, c.first);
        EXPECT_EQ(grid.back().key, c.last);
        for (std::size_t i = 0; i < grid.size(); ++i) {
            // A cell is in the month when it lies at or after the leading days and shares the
            // first seven characters, the year and month, of the first in-month key; the trailing
            // days fail the second test.
            const bool inMonth =
                i >= static_cast<std::size_t>(c.leading) &&
                grid[i].key.compare(0, 7, grid[static_cast<std::size_t>(c.leading)].key, 0, 7) == 0;
            EXPECT_EQ(grid[i].inMonth, inMonth) << grid[i].key;
            EXPECT_EQ(grid[i].day, std::stoi(grid[i].key.substr(8))) << grid[i].key;
        }
    }
}

TEST(MonthGrid, BadgesFollowTheScheduleWhenGiven) {
    SalaryParams doubleRest = defaultParams();
    SalaryParams alternating = defaultParams();
    alternating.scheduleType = ScheduleType::alternating;
    SalaryParams singleRest = defaultParams();
    singleRest.scheduleType = ScheduleType::singleRest;
    const struct {
        const char* what;
        const SalaryParams* schedule;
        int day;
        CalendarKind type;
        const char* label;
    } cases[] = {
        {"statutory new year", &doubleRest, 1, CalendarKind::holiday, "休"},
        {"bridge day", &doubleRest, 2, CalendarKind::weekend, "休"},
        {"bridge Saturday", &doubleRest, 3, CalendarKind::weekend, "休"},
        {"adjusted working Sunday", &doubleRest, 4, CalendarKind::workday, "班"},
        {"ordinary Monday", &doubleRest, 5, CalendarKind::weekday, ""},
        {"rest Saturday", &doubleRest, 10, CalendarKind::weekend, "休"},
        {"working Saturday under alt", &alternating, 10, CalendarKind::weekday, ""},
        {"rest Saturday under alt", &alternating, 17, CalendarKind::weekend, "休"},
        {"Saturday under single", &singleRest, 17, CalendarKind::weekday, ""},
        {"Sunday under single", &singleRest, 18, CalendarKind::weekend, "休"},
        {"no schedule: holiday of the table", nullptr, 2, CalendarKind::holiday, "休"},
        {"no schedule: adjusted working day", nullptr, 4, CalendarKind::workday, "班"},
        {"no schedule: Saturday", nullptr, 17, CalendarKind::weekend, "休"},
        {"no schedule: Monday", nullptr, 5, CalendarKind::weekday, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto grid = monthGrid(2026, 1, {}, noonOf({2026, 1, 8}), c.schedule);
        // January 2026 begins on a Thursday with three leading cells, so day d sits at index 3 + d
        // - 1.
        const MonthGridCell& cell = grid[static_cast<std::size_t>(3 + c.day - 1)];
        EXPECT_EQ(cell.type, c.type);
        EXPECT_EQ(cell.label, c.label);
        // dayBadge must give the same kind and label as the grid cell for that day and schedule.
        EXPECT_EQ(dayBadge(2026, 1, c.day, c.schedule), (DayBadge{c.type, c.label}));
    }
}

TEST(MonthGrid, CarriesWorkFiguresAndToday) {
    // An entry of 0 minutes counts as no work, while 0.4 counts as work with the raw value kept.
    // The February 23 entry shows that leading cells take figures from the log too.
    const WorkLog log{
        {"2026-02-23", entryOf(30)}, // a leading cell of March's grid
        {"2026-03-02", entryOf(0)},  // a cleared day
        {"2026-03-03", entryOf(135)},
        {"2026-03-04", entryOf(0.4)},
    };
    // The clock sits at the last millisecond of March 3, the edge of today.
    const auto grid = monthGrid(2026, 3, log, localInstant({2026, 3, 3}, 23, 59, 59, 999));
    const struct {
        const char* key;
        bool hasWork;
        double workMinutes;
        bool isToday;
    } cases[] = {
        {"2026-02-23", true, 30, false}, {"2026-03-01", false, 0, false},  {"2026-03-02", false, 0, false},
        {"2026-03-03", true, 135, true}, {"2026-03-04", true, 0.4, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const auto cell =
            std::find_if(grid.begin(), grid.end(), [&](const auto& g) { return g.key == c.key; });
        ASSERT_NE(cell, grid.end());
        EXPECT_EQ(cell->hasWork, c.hasWork);
        EXPECT_EQ(cell->workMinutes, c.workMinutes);
        EXPECT_EQ(cell->isToday, c.isToday);
    }
    EXPECT_EQ(std::count_if(grid.begin(), grid.end(), [](const auto& g) { return g.isToday; }), 1);
}

TEST(CalendarDate, RollsOverLikeAJavaScriptDate) {
    const struct {
        int year, month, day;
        CivilDate date;
    } cases[] = {
        {2026, 1, 8, {2026, 1, 8}},   {2026, 13, 1, {2027, 1, 1}},   {2026, 0, 1, {2025, 12, 1}},
        {2026, -11, 1, {2025, 1, 1}}, {2026, -12, 1, {2024, 12, 1}}, {2026, 2, 30, {2026, 3, 2}},
        {2026, 3, 0, {2026, 2, 28}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "/" + std::to_string(c.month) + "/" + std::to_string(c.day));
        // Month 13 is January of the next year and month -12 is December two years back. February
        // 30 of non-leap 2026 runs two days into March, and day 0 is the previous month's last
        // day.
        EXPECT_EQ(calendarDate(c.year, c.month, c.day), c.date);
    }
}

} // namespace
} // namespace wt
