#pragma once
// Calls every build answers: the program's version and the native services.

#include "bridge/dispatcher.hpp"
#include "bridge/native_services.hpp"

namespace wt {

// app.version; dialog.message {text}; dialog.confirm {text} -> bool;
// dialog.saveText {title, defaultName, filterName, extension, text} -> "saved" | "cancelled" | "download".
// `services` must outlive the dispatcher.
void addAppMethods(Dispatcher& dispatcher, NativeServices& services);

} // namespace wt
