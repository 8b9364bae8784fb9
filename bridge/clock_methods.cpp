#include "bridge/clock_methods.hpp"

#include "bridge/clock_figures.hpp"

namespace wt {

namespace {

ClockInputs inputsOf(AppState& state) {
    return ClockInputs{state.params().get(), state.fishing().get(), state.workLog()};
}

} // namespace

Json clockTick(AppState& state, std::int64_t nowMs) { return tickFigures(inputsOf(state), nowMs); }

Json clockRefresh(AppState& state, std::int64_t nowMs) {
    RefreshFigures refresh = refreshFigures(inputsOf(state), nowMs);
    // After the figures, which are evaluated with the entry as it stood, as they always were. A
    // record the store refuses is tried again at the next refresh; the figures still answer.
    (void)state.recordWorkedTime(refresh.date, refresh.progress);
    return std::move(refresh.figures);
}

void addClockMethods(Dispatcher& dispatcher, AppState& state, const Clock& clock) {
    dispatcher.addSync(
        "clock.tick", [&state, &clock](const Json&) -> RpcResult { return clockTick(state, clock.nowMs()); });
    dispatcher.addSync("clock.refresh", [&state, &clock](const Json&) -> RpcResult {
        return clockRefresh(state, clock.nowMs());
    });
}

} // namespace wt
