#pragma once
// The clock page's two coarse calls, each one evaluation of today with the core's current
// settings, work log and slacking-off state at the clock's current instant.
//
// clock.tick -> {earnedAmount}: the live amount, continuous (every 80 ms).
// clock.refresh -> the day's state, its words and figures at whole minutes (every 1000 ms), as
// refreshFigures answers them. It also makes the automatic work-log record of today
// (AppState::recordWorkedTime), so the core owns that write.

#include "base/clock.hpp"
#include "bridge/dispatcher.hpp"
#include "store/app_state.hpp"

namespace wt {

Json clockTick(AppState& state, std::int64_t nowMs);
Json clockRefresh(AppState& state, std::int64_t nowMs);

void addClockMethods(Dispatcher& dispatcher, AppState& state, const Clock& clock);

} // namespace wt
