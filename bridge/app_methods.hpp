#pragma once
// Calls about the program itself.

#include "bridge/dispatcher.hpp"

namespace wt {

inline constexpr const char* kAppVersion = "0.1.11";

// app.version {} -> the version text.
void addAppMethods(Dispatcher& dispatcher);

} // namespace wt
