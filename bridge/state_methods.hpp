#pragma once
// The shared state as one call, and the pushes of its changes.
//
// state.snapshot {} -> {params, fishing, isDark, clock: {tick, refresh}} (the work log is asked for by
// month: workLog.month). `clock` holds the answers of clock.tick and clock.refresh at the same
// instant, so the interface's first call already draws the clock page's figures.
// Pushes: params (Params), fishing (FishingState), isDark (boolean), each with the new value, and
// workDay {date, entry or null} for one changed day of the work log.

#include "base/clock.hpp"
#include "base/observable.hpp"
#include "bridge/dispatcher.hpp"
#include "bridge/push_sink.hpp"
#include "store/app_state.hpp"

#include <vector>

namespace wt {

// `state` and `clock` must outlive the calls.
void addStateMethods(Dispatcher& dispatcher, AppState& state, const Clock& clock);

// Follows the observables and the work-day changes; the pushes stop when the subscriptions are
// dropped.
std::vector<Subscription> pushStateChanges(AppState& state, PushSink& pushes);

} // namespace wt
