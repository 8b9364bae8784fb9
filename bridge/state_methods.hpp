#pragma once
// The shared state and its actions as calls, and the push of every observable change.
//
// state.snapshot -> {params, fishing, workLog, isDark}
// applyParams {params} -> params; applyDefaultParams -> params; applyFishing {isFishing};
// applyWorkLog {date, minutes, automatic} -> entry; resumeAutomaticToday; reloadParams;
// reloadWorkLog; setDark {isDark}.
// Pushes: params, fishing, workLog, isDark, each with the new value.

#include "base/observable.hpp"
#include "bridge/dispatcher.hpp"
#include "bridge/push_sink.hpp"
#include "store/app_state.hpp"

#include <vector>

namespace wt {

// `state` and `dispatcher` must outlive the calls.
void addStateMethods(Dispatcher& dispatcher, AppState& state);

// Follows the four observables; the pushes stop when the subscriptions are dropped.
std::vector<Subscription> pushObservableChanges(AppState& state, PushSink& pushes);

} // namespace wt
