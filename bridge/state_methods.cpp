/*
 * Registers state.snapshot and connects the state's observables to the push sink. The snapshot
 * reads the clock once, so its clock.tick and clock.refresh answers share one instant.
 * pushStateChanges returns one subscription for each of its four sources, and the caller must keep
 * them alive for the pushes to continue.
 */
#include "bridge/state_methods.hpp"

#include "bridge/clock_methods.hpp"

namespace wt {

void addStateMethods(Dispatcher& dispatcher, AppState& state, const Clock& clock) {
    dispatcher.addSync("state.snapshot", [&state, &clock](const Json&) -> RpcResult {
        const std::int64_t now = clock.nowMs();
        return Json{{"params", toJson(state.params().get())},
                    {"fishing", toJson(state.fishing().get())},
                    {"isDark", state.isDark().get()},
                    {"clock", Json{{"tick", clockTick(state, now)}, {"refresh", clockRefresh(state, now)}}}};
    });
}

std::vector<Subscription> pushStateChanges(AppState& state, PushSink& pushes) {
    std::vector<Subscription> subscriptions;
    // Each lambda holds a reference to pushes, so the sink must outlive the returned
    // subscriptions.
    subscriptions.push_back(state.params().subscribe(
        [&pushes](const SalaryParams& value) { pushes.push("params", toJson(value)); }));
    subscriptions.push_back(state.fishing().subscribe(
        [&pushes](const FishingState& value) { pushes.push("fishing", toJson(value)); }));
    subscriptions.push_back(
        state.isDark().subscribe([&pushes](bool value) { pushes.push("isDark", Json(value)); }));
    subscriptions.push_back(state.workDayChanges().subscribe(
        [&pushes](const WorkDayChange& change) { pushes.push("workDay", toJson(change)); }));
    return subscriptions;
}

} // namespace wt
