#pragma once
// Calls about the program itself.

#include "bridge/dispatcher.hpp"

namespace wt {

// app.version {} -> the version text (the build's project version).
void addAppMethods(Dispatcher& dispatcher);

} // namespace wt
