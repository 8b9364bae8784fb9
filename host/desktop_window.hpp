#pragma once
// The one window `main`: a GTK window holding the web view that shows the stored interface.
// GTK main thread only.

#include "bridge/dispatcher.hpp"
#include "host/gobject_ptr.hpp"
#include "host/script_channel.hpp"
#include "host/startup_config.hpp"
#include "host/window_visibility.hpp"

#include <boost/asio/io_context.hpp>
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <memory>

namespace wt {

class DesktopWindow {
  public:
    DesktopWindow(GtkApplication* app, const HostConfig& config, boost::asio::io_context& core,
                  Dispatcher& dispatcher);
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;
    ~DesktopWindow();

    // Opens the entry page; the bridge's methods must be registered first.
    void load();

    GtkWindow* window() const { return m_window.get(); }
    WebKitWebView* view() const { return m_view.get(); }
    PushSink& pushSink() { return *m_channel; }

  private:
    GObjectPtr<GtkWindow> m_window;
    GObjectPtr<WebKitWebView> m_view;
    GObjectPtr<GtkCssProvider> m_css;
    std::unique_ptr<ScriptChannel> m_channel;
    SignalConnection m_policy;
    SignalConnection m_contextMenu;
    std::unique_ptr<WindowVisibility> m_visibility;
};

} // namespace wt
