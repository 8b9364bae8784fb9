/*
 * Tests the calendar helpers and the conversion between local wall time and millisecond instants.
 * Day counts run from 1970-01-01, with weekdays and leap years checked. Instants convert to and
 * from the process's local time zone. The daylight-saving cases expect the New York answers only
 * when TZ names that zone, and plain reads elsewhere.
 */
#include "base/local_time.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

namespace wt {
namespace {

// 2025-10-01 and 1969-12-31 are both Wednesdays and both give 3, so weekdays count from Sunday as
// 0. 2100 has 28 February days and 2000 has 29, following the century rule. daysBetween is signed:
// a later first date gives a negative count.
TEST(CivilDate, DayArithmetic) {
    EXPECT_EQ(daysFromCivil({1970, 1, 1}), 0);
    EXPECT_EQ(civilFromDays(daysFromCivil({2024, 2, 29})), (CivilDate{2024, 2, 29}));
    EXPECT_EQ(addDays({2025, 12, 31}, 1), (CivilDate{2026, 1, 1}));
    EXPECT_EQ(addDays({2024, 3, 1}, -1), (CivilDate{2024, 2, 29}));
    EXPECT_EQ(daysBetween({2025, 3, 8}, {2025, 3, 10}), 2); // across New York's spring change
    EXPECT_EQ(daysBetween({2025, 11, 3}, {2025, 10, 31}), -3);
    EXPECT_EQ(weekdayOf({2025, 10, 1}), 3);
    EXPECT_EQ(weekdayOf({1969, 12, 31}), 3);
    EXPECT_EQ(daysInMonth(2100, 2), 28);
    EXPECT_EQ(daysInMonth(2000, 2), 29);
    EXPECT_TRUE(isValidDate(2024, 2, 29));
    EXPECT_FALSE(isValidDate(2025, 2, 29));
    EXPECT_FALSE(isValidDate(2025, 13, 1));
}

// Two of these dates are New York's change days, taken at hours the change does not touch, so the
// round trip must be exact in any zone.
TEST(LocalTime, InstantAndCalendarAgree) {
    const struct {
        CivilDate date;
        int hours, minutes;
    } cases[] = {{{2025, 1, 6}, 9, 0}, {{2025, 3, 9}, 12, 0}, {{2025, 11, 2}, 23, 59}, {{2026, 7, 1}, 0, 0}};
    for (const auto& c : cases) {
        // Instants are in milliseconds, as the one-hour step 3600 * 1000 below shows.
        const std::int64_t instant = localInstant(c.date, c.hours, c.minutes, 30, 250);
        const LocalDateTime local = localDateTime(instant);
        EXPECT_EQ(local.date(), c.date);
        EXPECT_EQ(local.hours, c.hours);
        EXPECT_EQ(local.minutes, c.minutes);
        EXPECT_EQ(local.seconds, 30);
        EXPECT_EQ(local.milliseconds, 250);
        EXPECT_EQ(local.weekday, weekdayOf(c.date));
    }
}

// A negative instant must still land on the right day and give 999 ms, not a negative remainder.
TEST(LocalTime, InstantsBeforeTheEpoch) {
    const LocalDateTime local = localDateTime(localInstant({1969, 12, 31}, 23, 59, 59, 999));
    EXPECT_EQ(local.date(), (CivilDate{1969, 12, 31}));
    EXPECT_EQ(local.milliseconds, 999);
}

TEST(LocalTime, DaylightSavingGapMovesForward) {
    // In New York 2025-03-09 02:30 does not exist; JavaScript gives 03:30. Elsewhere the time
    // exists and reads back as it is.
    const char* zone = std::getenv("TZ");
    // TZ is read from the environment, so this test expects the New York results only when it is
    // set to exactly this name.
    const bool newYork = zone && std::string_view(zone) == "America/New_York";
    const LocalDateTime local = localDateTime(localInstant({2025, 3, 9}, 2, 30));
    EXPECT_EQ(local.hours, newYork ? 3 : 2);
    EXPECT_EQ(local.minutes, 30);
    // A repeated hour (New York, 2025-11-02 01:30) gives its earlier instant: an hour later it is
    // still 01:30 there.
    const std::int64_t first = localInstant({2025, 11, 2}, 1, 30);
    EXPECT_EQ(localDateTime(first).hours, 1);
    // In other zones, an hour after 01:30 is 02:30.
    EXPECT_EQ(localDateTime(first + 3600 * 1000).hours, newYork ? 1 : 2);
}

} // namespace
} // namespace wt
