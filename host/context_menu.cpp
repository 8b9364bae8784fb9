/*
 * Cuts a WebKit context menu down in place. Each ordinary item is kept or dropped by its stock
 * action. A separator is kept only where it divides kept items. The caller learns whether anything
 * is left, so it can suppress an empty menu.
 */
#include "host/context_menu.hpp"

#include <vector>

namespace wt {

bool keepsContextMenuAction(WebKitContextMenuAction action, bool developerExtras) {
    switch (action) {
    case WEBKIT_CONTEXT_MENU_ACTION_COPY:
    case WEBKIT_CONTEXT_MENU_ACTION_CUT:
    case WEBKIT_CONTEXT_MENU_ACTION_PASTE:
    case WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT:
    case WEBKIT_CONTEXT_MENU_ACTION_DELETE:
    case WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL:
    case WEBKIT_CONTEXT_MENU_ACTION_INPUT_METHODS:
    case WEBKIT_CONTEXT_MENU_ACTION_UNICODE:
    case WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI:
    case WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS:
    case WEBKIT_CONTEXT_MENU_ACTION_NO_GUESSES_FOUND:
    case WEBKIT_CONTEXT_MENU_ACTION_IGNORE_SPELLING:
    case WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING:
    case WEBKIT_CONTEXT_MENU_ACTION_IGNORE_GRAMMAR: return true;
    case WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT: return developerExtras;
    default: return false;
    }
}

bool trimContextMenu(WebKitContextMenu* menu, bool developerExtras) {
    std::vector<WebKitContextMenuItem*> dropped;
    WebKitContextMenuItem* lastKept = nullptr;
    bool lastKeptIsSeparator = true; // so that a separator first is dropped
    for (GList* it = webkit_context_menu_get_items(menu); it; it = it->next) {
        auto* item = WEBKIT_CONTEXT_MENU_ITEM(it->data);
        const bool separator = webkit_context_menu_item_is_separator(item);
        // A separator stays only when the last kept item was not one, so a run of separators
        // collapses to its first.
        const bool keep = separator ? !lastKeptIsSeparator
                                    : keepsContextMenuAction(webkit_context_menu_item_get_stock_action(item),
                                                             developerExtras);
        // Items are only collected here, because removing them would change the menu's item list
        // that `it` is walking.
        if (!keep) {
            dropped.push_back(item);
            continue;
        }
        lastKept = item;
        lastKeptIsSeparator = separator;
    }
    // A kept separator with no kept item after it ends up last. For example, Copy, separator, Back
    // leaves Copy and the separator after the loop, and this line drops the separator.
    if (lastKept && lastKeptIsSeparator) dropped.push_back(lastKept);
    for (auto* item : dropped) webkit_context_menu_remove(menu, item);
    // False lets the caller tell WebKit to show no menu at all.
    return webkit_context_menu_get_n_items(menu) > 0;
}

} // namespace wt
