/*
 * Checks the text helpers of the day view: the status badge chosen from the day state with the
 * rest-today and fishing flags, the label over the earned amount, the countdown that picks the
 * start or the end, and the h:mm:ss clock. Each test runs a table of inputs through one function
 * and compares the exact strings or values.
 */
#include "engine/day_texts.hpp"

#include <gtest/gtest.h>

namespace wt {
namespace {

// For leave, restToday picks between two texts and fishing changes neither; for before, fishing
// picks its own text.
TEST(DayTexts, StatusBadge) {
    const struct {
        DayState state;
        bool restToday;
        bool fishing;
        std::string_view text;
    } cases[] = {
        {DayState::leave, true, false, "今日休息"},  {DayState::leave, true, true, "今日休息"},
        {DayState::leave, false, false, "请假中"},   {DayState::before, false, true, "摸鱼中"},
        {DayState::after, false, false, "下班了"},   {DayState::lunch, false, false, "午休中"},
        {DayState::working, false, false, "上班中"}, {DayState::holiday, false, false, "休息日"},
        {DayState::before, false, false, "未开始"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(keyOf(c.state)) + (c.restToday ? " rest" : "") +
                     (c.fishing ? " fishing" : ""));
        EXPECT_EQ(statusText(c.state, c.restToday, c.fishing), c.text);
    }
}

// Holiday and before share the working label; only leave, after and lunch have their own.
TEST(DayTexts, EarnedLabel) {
    const struct {
        DayState state;
        std::string_view label;
    } cases[] = {
        {DayState::leave, "今日休息 · 暂停计薪"}, {DayState::after, "今日已赚"},
        {DayState::lunch, "午休中 · 暂停累计"},   {DayState::working, "此刻已赚"},
        {DayState::holiday, "此刻已赚"},          {DayState::before, "此刻已赚"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(keyOf(c.state));
        EXPECT_EQ(earnedLabel(c.state), c.label);
    }
}

// The start is used only while the state is before and toStart is above zero; holiday counts to
// the end even with time left to the start, and a negative toEnd shows 0.
TEST(DayTexts, CountsToTheStartBeforeWorkAndToTheEndOtherwiseNeverBelowZero) {
    const struct {
        const char* name;
        DayState state;
        std::int64_t toEnd;
        std::int64_t toStart;
        Countdown expected;
    } cases[] = {
        {"before work", DayState::before, 33000, 600, {"距离上班还有", 600}},
        {"before, start passed", DayState::before, 33000, 0, {"距离下班还有", 33000}},
        {"holiday", DayState::holiday, 33000, 600, {"距离下班还有", 33000}},
        {"after work", DayState::after, -60, -3600, {"距离下班还有", 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(countdown(c.state, c.toEnd, c.toStart), c.expected);
    }
}

// Hours do not wrap at 24, so 100 hours prints "100:00:00"; 3*3600+5*60+9 = 11109 seconds prints
// "03:05:09" and negative seconds print zero.
TEST(DayTexts, ClockText) {
    const struct {
        std::int64_t seconds;
        const char* text;
    } cases[] = {
        {0, "00:00:00"},
        {3 * 3600 + 5 * 60 + 9, "03:05:09"},
        {-5, "00:00:00"},
        {100 * 3600, "100:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(clockText(c.seconds), c.text);
    }
}

} // namespace
} // namespace wt
