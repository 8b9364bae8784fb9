#pragma once
// The shared state as one call, and the pushes of its changes.
//
// state.snapshot {} -> {params, fishing, isDark} (the work log is asked for by month: workLog.month).
// Pushes: params (Params), fishing (FishingState), isDark (boolean), each with the new value, and
// workDay {date, entry or null} for one changed day of the work log.

#include "base/observable.hpp"
#include "bridge/dispatcher.hpp"
#include "bridge/push_sink.hpp"
#include "store/app_state.hpp"

#include <vector>

namespace wt {

// `state` must outlive the calls.
void addStateMethods(Dispatcher& dispatcher, AppState& state);

// Follows the observables and the work-day changes; the pushes stop when the subscriptions are
// dropped.
std::vector<Subscription> pushStateChanges(AppState& state, PushSink& pushes);

} // namespace wt
