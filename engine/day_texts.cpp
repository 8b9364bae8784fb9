/*
 * Maps the day state and flags to the clock page's fixed texts, and formats a countdown as
 * HH:MM:SS. The order of checks in statusText sets the precedence: a rest day taken today comes
 * first, then slacking off, then the state.
 */
#include "engine/day_texts.hpp"

#include <algorithm>
#include <cstdio>

namespace wt {

std::string_view statusText(DayState state, bool restToday, bool fishing) {
    if (state == DayState::leave && restToday) return "今日休息";
    if (fishing) return "摸鱼中";
    switch (state) {
    case DayState::after: return "下班了";
    case DayState::lunch: return "午休中";
    case DayState::working: return "上班中";
    case DayState::leave: return "请假中";
    case DayState::holiday: return "休息日";
    case DayState::before: break;
    }
    return "未开始";
}

std::string_view earnedLabel(DayState state) {
    switch (state) {
    case DayState::leave: return "今日休息 · 暂停计薪";
    case DayState::after: return "今日已赚";
    case DayState::lunch: return "午休中 · 暂停累计";
    // Before, working and holiday all share this label.
    default: return "此刻已赚";
    }
}

Countdown countdown(DayState state, std::int64_t secondsToWorkEnd, std::int64_t secondsToWorkStart) {
    // Before work, once the start has been reached (0 or less), the end countdown is shown
    // instead.
    if (state == DayState::before && secondsToWorkStart > 0) return {"距离上班还有", secondsToWorkStart};
    return {"距离下班还有", std::max<std::int64_t>(0, secondsToWorkEnd)};
}

std::string clockText(std::int64_t seconds) {
    const std::int64_t s = std::max<std::int64_t>(0, seconds);
    char text[32];
    // 3725 seconds reads 01:02:05, and 360000 reads 100:00:00.
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(s / 3600),
                  static_cast<long long>(s % 3600 / 60), static_cast<long long>(s % 60));
    return text;
}

} // namespace wt
