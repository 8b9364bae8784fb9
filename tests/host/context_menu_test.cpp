/*
 * Builds WebKit context menus from lists of stock actions, runs trimContextMenu over each and
 * reads back the actions left, in order. Separators go in and come back as NO_ACTION. The cases
 * check that only text-editing actions survive, plus inspect element when developer extras are on.
 * They also check that separators are kept only between surviving groups, and that the return
 * value tells whether anything remains.
 */
#include "host/context_menu.hpp"
#include "host/gobject_ptr.hpp"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>
#include <vector>

namespace wt {
namespace {

// NO_ACTION stands for a separator.
using Actions = std::vector<WebKitContextMenuAction>;
// Stands in for a separator in action lists.
constexpr auto separator = WEBKIT_CONTEXT_MENU_ACTION_NO_ACTION;

// adoptRef takes ownership of the new menu. Each action becomes a stock item appended in list
// order, and NO_ACTION becomes a separator item.
GObjectPtr<WebKitContextMenu> menuOf(const Actions& actions) {
    auto menu = adoptRef(webkit_context_menu_new());
    for (auto action : actions) {
        webkit_context_menu_append(menu.get(), action == separator
                                                   ? webkit_context_menu_item_new_separator()
                                                   : webkit_context_menu_item_new_from_stock_action(action));
    }
    return menu;
}

// Walks the menu's items in order and turns each one back into an action, with separators mapped
// to NO_ACTION, so the result compares directly with a case's list.
Actions actionsOf(WebKitContextMenu* menu) {
    Actions actions;
    for (GList* it = webkit_context_menu_get_items(menu); it; it = it->next) {
        auto* item = WEBKIT_CONTEXT_MENU_ITEM(it->data);
        actions.push_back(webkit_context_menu_item_is_separator(item)
                              ? separator
                              : webkit_context_menu_item_get_stock_action(item));
    }
    return actions;
}

TEST(ContextMenu, KeepsTextEditingOnly) {
    // gtk_init_check fails when no display is available, which ends the test with "no display".
    ASSERT_TRUE(gtk_init_check()) << "no display";
    struct Case {
        std::string name;
        Actions offered;
        bool developerExtras;
        Actions kept;
    };
    // In the text field case, the separator before inspect element goes away along with it, while
    // those between the editing groups stay. In the link case, the separator before Copy goes away
    // with the link actions.
    const Case cases[] = {
        {"page",
         {WEBKIT_CONTEXT_MENU_ACTION_GO_BACK, WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD,
          WEBKIT_CONTEXT_MENU_ACTION_STOP, WEBKIT_CONTEXT_MENU_ACTION_RELOAD, separator,
          WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT},
         false,
         {}},
        {"text field",
         {WEBKIT_CONTEXT_MENU_ACTION_CUT, WEBKIT_CONTEXT_MENU_ACTION_COPY, WEBKIT_CONTEXT_MENU_ACTION_PASTE,
          WEBKIT_CONTEXT_MENU_ACTION_DELETE, separator, WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL, separator,
          WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI, separator, WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT},
         false,
         {WEBKIT_CONTEXT_MENU_ACTION_CUT, WEBKIT_CONTEXT_MENU_ACTION_COPY, WEBKIT_CONTEXT_MENU_ACTION_PASTE,
          WEBKIT_CONTEXT_MENU_ACTION_DELETE, separator, WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL, separator,
          WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI}},
        {"selected text in a link",
         {WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK, WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW,
          WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK, WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD,
          separator, WEBKIT_CONTEXT_MENU_ACTION_COPY},
         false,
         {WEBKIT_CONTEXT_MENU_ACTION_COPY}},
        {"image",
         {WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW,
          WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK,
          WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD,
          WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_URL_TO_CLIPBOARD},
         false,
         {}},
        {"page with developer extras on",
         {WEBKIT_CONTEXT_MENU_ACTION_RELOAD, separator, WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT},
         true,
         {WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto menu = menuOf(c.offered);
        // In these cases the return value is true exactly when some action is left in the menu.
        EXPECT_EQ(trimContextMenu(menu.get(), c.developerExtras), !c.kept.empty());
        EXPECT_EQ(actionsOf(menu.get()), c.kept);
    }
}

} // namespace
} // namespace wt
