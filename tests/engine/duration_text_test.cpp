/*
 * Checks that durationText rounds to the nearest whole minute before splitting into hours and
 * minutes, so 59.5 gives one hour and 0.5 one minute. A zero minute part after whole hours is
 * dropped, and negative, NaN or infinite input writes zero.
 */
#include "engine/duration_text.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace wt {
namespace {

TEST(DurationText, WritesHoursAndMinutes) {
    const struct {
        double minutes;
        const char* text;
    } cases[] = {
        {0, "0分钟"},
        {45, "45分钟"},
        {120, "2小时"},
        {135, "2小时15分钟"},
        {59.5, "1小时"},
        {59.4, "59分钟"},
        {0.5, "1分钟"},
        {0.49999999999999994, "0分钟"},
        {1439, "23小时59分钟"},
        {6000, "100小时"},
        // A damaged record must not read as a negative duration.
        {-30, "0分钟"},
        {-0.4, "0分钟"},
        {std::numeric_limits<double>::quiet_NaN(), "0分钟"},
        {std::numeric_limits<double>::infinity(), "0分钟"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.minutes);
        EXPECT_EQ(durationText(c.minutes), c.text);
    }
    // Called with no argument it also gives the zero text.
    EXPECT_EQ(durationText(), "0分钟");
}

} // namespace
} // namespace wt
