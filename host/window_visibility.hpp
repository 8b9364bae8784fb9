#pragma once
// Tells the page whether the window can be seen: hidden or minimised windows report false, so the
// page's timers pause. The page hears `wagetick:window-visibility` with detail {visible}.
// GTK main thread only; lives no longer than the window and view it watches.

#include "host/gobject_ptr.hpp"

#include <gtk/gtk.h>
#include <webkit/webkit.h>

namespace wt {

class WindowVisibility {
  public:
    WindowVisibility(GtkWindow* window, WebKitWebView* view);
    WindowVisibility(const WindowVisibility&) = delete;
    WindowVisibility& operator=(const WindowVisibility&) = delete;

    // Re-reads the window and reports a change to the page.
    void update();

  private:
    GtkWindow* m_window;
    WebKitWebView* m_view;
    bool m_visible = true;
    bool m_watchingState = false;
    SignalConnection m_mapped;
    SignalConnection m_unmapped;
    SignalConnection m_state;
};

} // namespace wt
