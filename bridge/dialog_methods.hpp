#pragma once
// The native services as calls, for the interface's own use.

#include "bridge/dispatcher.hpp"
#include "bridge/native_services.hpp"

namespace wt {

// dialog.message {text} -> null; dialog.confirm {text} -> boolean;
// dialog.saveText {title?, defaultName?, filterName?, extension?, text} -> "saved" | "cancelled" |
// "download". A save that fails answers UNAVAILABLE with the dialog's message. `services` must outlive the
// dispatcher.
void addDialogMethods(Dispatcher& dispatcher, NativeServices& services);

} // namespace wt
