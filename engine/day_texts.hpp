#pragma once
// The words of the clock page's hero: the state badge, the label above the amount and the
// countdown. Every place that shows today (the page, `wagetick status`) takes them from here.

#include "engine/day_progress.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace wt {

// The badge: a rest day taken today reads "今日休息" even while slacking off; otherwise slacking
// off ("摸鱼中") wins over the state.
std::string_view statusText(DayState state, bool restToday, bool fishing);

// The label above today's amount.
std::string_view earnedLabel(DayState state);

struct Countdown {
    std::string_view label;
    std::int64_t seconds = 0; // never negative

    bool operator==(const Countdown&) const = default;
};

// To the start of work before it (while that is ahead), else to its end, held at 0 once passed.
Countdown countdown(DayState state, std::int64_t secondsToWorkEnd, std::int64_t secondsToWorkStart);

// "HH:MM:SS"; a negative count reads as 0, hours go past 99 when they must.
std::string clockText(std::int64_t seconds);

} // namespace wt
