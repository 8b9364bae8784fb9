#pragma once
// Calls that exist only in browser mode started for tests.
//
// test.setClock {now: ms since 1970} -> null: pins the core's clock at that instant.

#include "base/clock.hpp"
#include "bridge/dispatcher.hpp"

namespace wt {

// `clock` must outlive the dispatcher.
void addTestMethods(Dispatcher& dispatcher, PinnedClock& clock);

} // namespace wt
