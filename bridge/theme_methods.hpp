#pragma once
// The dark theme as a call.
//
// theme.set {isDark: boolean} -> boolean, the flag now held. The choice is stored; a store that
// refuses it does not stop the switch (the theme is a preference).

#include "bridge/dispatcher.hpp"
#include "store/app_state.hpp"

namespace wt {

void addThemeMethods(Dispatcher& dispatcher, AppState& state);

} // namespace wt
