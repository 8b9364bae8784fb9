/*
 * Checks the date and calendar functions: date key formatting and parsing, the built-in holiday
 * tables for 2025 to 2027, how each schedule type classifies a day, the alternating Saturdays over
 * seventy years, and calendar kinds that take a table entry before the weekday. Each test feeds
 * fixed dates in table form and compares the enum results, with SCOPED_TRACE naming the failing
 * date.
 */
#include "engine/calendar.hpp"
#include "engine/holiday_calendar.hpp"
#include "engine/salary_params.hpp"

#include <gtest/gtest.h>

namespace wt {
namespace {

// Short names for the three schedule types used throughout the day-kind cases.
constexpr ScheduleType doubleRest = ScheduleType::doubleRest;
constexpr ScheduleType singleRest = ScheduleType::singleRest;
constexpr ScheduleType alternating = ScheduleType::alternating;

TEST(DateKey, TwoDigitMonthAndDay) {
    EXPECT_EQ(dateKey({2026, 1, 5}), "2026-01-05");
    EXPECT_EQ(dateKey({2026, 12, 31}), "2026-12-31");
    EXPECT_EQ(parseDateKey("2026-01-05"), (CivilDate{2026, 1, 5}));
    // 2026 is not a leap year, so a well-formed but impossible date parses to nullopt.
    EXPECT_EQ(parseDateKey("2026-02-29"), std::nullopt);
}

TEST(HolidayCalendar, TablesOfTheThreeYears) {
    const struct {
        int year;
        std::size_t holidays, workdays, statutory;
    } sizes[] = {{2025, 28, 5, 13}, {2026, 33, 6, 13}, {2027, 29, 5, 13}};
    // Years are matched to sizes by position, so the tables must come back in ascending year
    // order.
    const auto years = holidayYears();
    ASSERT_EQ(years.size(), 3U);
    for (std::size_t i = 0; i < years.size(); ++i) {
        SCOPED_TRACE(sizes[i].year);
        EXPECT_EQ(years[i].year, sizes[i].year);
        EXPECT_EQ(years[i].holidays.size(), sizes[i].holidays);
        EXPECT_EQ(years[i].workdays.size(), sizes[i].workdays);
        EXPECT_EQ(years[i].statutory.size(), sizes[i].statutory);
        // Each statutory day must also be a day off in its year's table.
        for (const MonthDay& day : years[i].statutory) {
            EXPECT_EQ(tableDay({years[i].year, day.month, day.day}), TableDay::holiday)
                << day.month << "-" << day.day << " is statutory but no day off";
        }
        // Each adjusted working day in the tables must fall on a Saturday or Sunday.
        for (const MonthDay& day : years[i].workdays) {
            EXPECT_TRUE(isWeekend({years[i].year, day.month, day.day})) << day.month << "-" << day.day;
        }
    }
}

// Under the alternating schedule Saturdays two weeks apart share a kind: 2025-12-27, 2026-01-10
// and 2026-01-24 work while 2025-12-20 and 2026-01-17 rest; without tables the same parity holds,
// as 2024-06-01 is 84 weeks before 2026-01-10 and works, and 2028-01-01 is 103 weeks after and
// rests.
TEST(DayKind, UnderEachSchedule) {
    const struct {
        CivilDate date;
        DayKind underDouble, underSingle, underAlt;
    } cases[] = {
        // Adjusted working Sunday.
        {{2026, 1, 4}, DayKind::workday, DayKind::workday, DayKind::workday},
        // Saturday inside the October holiday, not statutory.
        {{2025, 10, 4}, DayKind::rest, DayKind::rest, DayKind::rest},
        {{2026, 4, 5}, DayKind::statutory, DayKind::statutory, DayKind::statutory},
        {{2026, 5, 2}, DayKind::statutory, DayKind::statutory, DayKind::statutory},
        {{2026, 4, 4}, DayKind::rest, DayKind::rest, DayKind::rest},
        {{2025, 10, 6}, DayKind::statutory, DayKind::statutory, DayKind::statutory},
        {{2025, 10, 7}, DayKind::rest, DayKind::rest, DayKind::rest},
        // Alternating Saturdays around the anchor week.
        {{2026, 1, 10}, DayKind::rest, DayKind::workday, DayKind::workday},
        {{2025, 12, 27}, DayKind::rest, DayKind::workday, DayKind::workday},
        {{2026, 1, 24}, DayKind::rest, DayKind::workday, DayKind::workday},
        {{2026, 1, 17}, DayKind::rest, DayKind::workday, DayKind::rest},
        {{2025, 12, 20}, DayKind::rest, DayKind::workday, DayKind::rest},
        {{2026, 1, 3}, DayKind::rest, DayKind::rest, DayKind::rest},
        // Years without tables.
        {{2024, 6, 1}, DayKind::rest, DayKind::workday, DayKind::workday},
        {{2028, 1, 3}, DayKind::workday, DayKind::workday, DayKind::workday},
        {{2028, 1, 1}, DayKind::rest, DayKind::workday, DayKind::rest},
        {{2028, 1, 2}, DayKind::rest, DayKind::rest, DayKind::rest},
        {{2024, 10, 1}, DayKind::workday, DayKind::workday, DayKind::workday},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(dateKey(c.date));
        EXPECT_EQ(dayKind(doubleRest, c.date), c.underDouble);
        EXPECT_EQ(dayKind(singleRest, c.date), c.underSingle);
        EXPECT_EQ(dayKind(alternating, c.date), c.underAlt);
    }
    SalaryParams params = defaultParams();
    params.scheduleType = alternating;
    // The overload taking SalaryParams follows params.scheduleType, here alternating, so
    // 2026-01-10 is a workday.
    EXPECT_EQ(dayKind(params, {2026, 1, 10}), DayKind::workday);
}

// Steps a week at a time from Saturday 1990-01-06; inside the table years it only flips the
// expected parity without asking, so the first untabled Saturday after 2027 is still checked
// against an unbroken chain.
TEST(DayKind, AlternatingWeeksNeverBreakAcrossYears) {
    // Every Saturday from 1990 to 2060 alternates with the one before it, outside the tables.
    CivilDate saturday{1990, 1, 6};
    bool previousWorked = dayKind(alternating, saturday) == DayKind::workday;
    // 3639 steps of seven days, ending in 2059.
    for (int week = 1; week < 70 * 52; ++week) {
        saturday = addDays(saturday, 7);
        if (saturday.year >= 2025 && saturday.year <= 2027) {
            previousWorked = !previousWorked;
            continue;
        }
        const bool worked = dayKind(alternating, saturday) == DayKind::workday;
        ASSERT_NE(worked, previousWorked) << dateKey(saturday);
        previousWorked = worked;
    }
}

// A table entry decides first: 2026-02-14, a Saturday, is a workday and 2026-02-16, a Monday, a
// holiday; dates with no entry fall back to weekday or weekend, while isWeekend looks at the
// weekday alone.
TEST(CalendarKind, TableThenWeekday) {
    const struct {
        CivilDate date;
        CalendarKind kind;
        bool weekend;
    } cases[] = {
        {{2026, 1, 4}, CalendarKind::workday, true},  {{2026, 2, 14}, CalendarKind::workday, true},
        {{2026, 2, 21}, CalendarKind::holiday, true}, {{2026, 2, 16}, CalendarKind::holiday, false},
        {{2026, 1, 17}, CalendarKind::weekend, true}, {{2026, 1, 18}, CalendarKind::weekend, true},
        {{2026, 1, 5}, CalendarKind::weekday, false}, {{2028, 1, 1}, CalendarKind::weekend, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(dateKey(c.date));
        EXPECT_EQ(calendarKind(c.date), c.kind);
        EXPECT_EQ(isWeekend(c.date), c.weekend);
    }
    EXPECT_EQ(keyOf(CalendarKind::weekday), "weekday");
    EXPECT_EQ(keyOf(DayKind::statutory), "statutory");
}

} // namespace
} // namespace wt
