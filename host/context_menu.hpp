#pragma once
// The web view's right-click menu, cut down to editing text. The window is an app, not a browser:
// it offers no navigation (Back, Forward, Stop, Reload, links, frames, media, images) and no
// Inspect element unless the web view's developer extras are on, which they are not in the
// program. Text fields keep Cut, Copy, Paste and the other editing items, with the toolkit's own
// (translated) labels. GTK main thread only.

#include <webkit/webkit.h>

namespace wt {

// Whether the window keeps an item of the web view's menu with this action.
bool keepsContextMenuAction(WebKitContextMenuAction action, bool developerExtras);

// Removes every item not kept, then separators at either end or next to another. Answers whether
// anything is left to show.
bool trimContextMenu(WebKitContextMenu* menu, bool developerExtras);

} // namespace wt
