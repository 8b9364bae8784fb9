/*
 * Tells the page, through a wagetick:window-visibility event, whenever the window changes between
 * seen and not seen. The window's map and unmap signals, and later its toplevel surface's state
 * notifications, all call update, which recomputes visibility and posts an event only on a change.
 */
#include "host/window_visibility.hpp"

namespace wt {

namespace {

// Fits a notify handler's shape (object, param spec, user data); only the user data is used.
void onChange(gpointer, gpointer, gpointer self) { static_cast<WindowVisibility*>(self)->update(); }
void onWidget(GtkWidget*, gpointer self) { static_cast<WindowVisibility*>(self)->update(); }

} // namespace

WindowVisibility::WindowVisibility(GtkWindow* window, WebKitWebView* view) : m_window(window), m_view(view) {
    m_mapped = SignalConnection(window, g_signal_connect(window, "map", G_CALLBACK(onWidget), this));
    m_unmapped = SignalConnection(window, g_signal_connect(window, "unmap", G_CALLBACK(onWidget), this));
}

void WindowVisibility::update() {
    // The surface exists once the window is mapped; its state carries the minimised flag.
    GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(m_window));
    // The surface exists only after mapping, so the state watch is attached on the first update
    // that finds one, and only once.
    if (surface && GDK_IS_TOPLEVEL(surface) && !m_watchingState) {
        m_watchingState = true;
        m_state =
            SignalConnection(surface, g_signal_connect(surface, "notify::state", G_CALLBACK(onChange), this));
    }
    const bool minimised = surface && GDK_IS_TOPLEVEL(surface) &&
                           (gdk_toplevel_get_state(GDK_TOPLEVEL(surface)) & GDK_TOPLEVEL_STATE_MINIMIZED);
    const bool visible = gtk_widget_get_mapped(GTK_WIDGET(m_window)) && !minimised;
    // m_visible starts true, so the first event the page can hear is a change to hidden.
    if (visible == m_visible) return;
    m_visible = visible;
    const char* script =
        visible
            ? "window.dispatchEvent(new CustomEvent('wagetick:window-visibility', {detail: {visible: true}}))"
            : "window.dispatchEvent(new CustomEvent('wagetick:window-visibility', {detail: {visible: "
              "false}}))";
    // Sent without a callback; the script's result is not read.
    webkit_web_view_evaluate_javascript(m_view, script, -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

} // namespace wt
