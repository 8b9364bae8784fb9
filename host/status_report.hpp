#pragma once
// What `wagetick status` prints: today's amount, the state of the day and the countdown, evaluated
// as the clock page evaluates them (clock.tick's live amount, clock.refresh's words and countdown).

#include "base/json.hpp"
#include "bridge/clock_figures.hpp"

#include <cstdint>
#include <string>

namespace wt {

// camelCase members: now, dateKey, state, statusText, earnedLabel, earnedAmount (the live amount),
// earnedText, countdownLabel, countdownSeconds, countdownText, and `text` (the one line) with
// `class` (the state) for panel bars that read JSON.
Json statusReport(const ClockInputs& inputs, std::int64_t nowMs);

// "此刻已赚 ¥123.46 · 上班中 · 距离下班还有 03:12:45"
std::string statusLine(const Json& report);

} // namespace wt
