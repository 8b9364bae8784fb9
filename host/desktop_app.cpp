/*
 * Starts the desktop program. It reads the configuration on its own thread, initialises GTK and
 * runs a unique GtkApplication. Its activate handler builds the window on the main thread and the
 * bridge session on the core thread. Desktop holds everything the GTK callbacks and the core
 * thread share, and it outlives the event loop. After the loop ends, teardown runs in order:
 * signal sources and handlers first, then the session on the core thread, then the window. The
 * exit status is 0 only when activation did not fail and the loop ended with 0.
 */
#include "host/desktop_app.hpp"

#include "bridge/bridge_session.hpp"
#include "host/accessibility_bus.hpp"
#include "host/app_identity.hpp"
#include "host/core_thread.hpp"
#include "host/desktop_window.hpp"
#include "host/gobject_ptr.hpp"
#include "host/gtk_native_services.hpp"
#include "host/renderer_choice.hpp"
#include "host/startup_config.hpp"
#include "host/stored_file_scheme.hpp"
#include "wagetick/build_info.hpp"

#include <glib-unix.h>

#include <iostream>
#include <memory>

namespace wt {

namespace {

constexpr const char* iconResourcePath = "/com/wagetick/app/icons";

// Member order matters. `core` is built before `services`, which takes its context, and it is
// destroyed after them.
struct Desktop {
    GObjectPtr<GtkApplication> app;
    HostConfig config;
    CoreThread core;
    Dispatcher dispatcher;
    SystemClock clock;
    GtkNativeServices services{core.context()};
    std::unique_ptr<DesktopWindow> window;
    std::unique_ptr<BridgeSession> session; // core thread only
    std::vector<guint> signalSources;
    SignalConnection quitAction;
    std::string failure; // why the application could not be built
};

// Ctrl+Q quits; Ctrl+W closes the window, which quits too since there is one window.
void addShortcuts(Desktop& desktop) {
    auto quit = adoptRef(g_simple_action_new("quit", nullptr));
    desktop.quitAction = SignalConnection(
        quit.get(),
        g_signal_connect(quit.get(), "activate", G_CALLBACK(+[](GSimpleAction*, GVariant*, gpointer app) {
                             g_application_quit(G_APPLICATION(app));
                         }),
                         desktop.app.get()));
    g_action_map_add_action(G_ACTION_MAP(desktop.app.get()), G_ACTION(quit.get()));
    const char* quitKeys[] = {"<Control>q", nullptr};
    gtk_application_set_accels_for_action(desktop.app.get(), "app.quit", quitKeys);
    const char* closeKeys[] = {"<Control>w", nullptr};
    gtk_application_set_accels_for_action(desktop.app.get(), "window.close", closeKeys);
}

void activate(GtkApplication* app, gpointer data) {
    auto* desktop = static_cast<Desktop*>(data);
    // A later activation, such as another start reaching this instance, only raises the existing
    // window.
    if (desktop->window) {
        gtk_window_present(desktop->window->window());
        return;
    }
    addShortcuts(*desktop);
    gtk_icon_theme_add_resource_path(gtk_icon_theme_get_for_display(gdk_display_get_default()),
                                     iconResourcePath);
    gtk_window_set_default_icon_name(identity::identifier.data());

    desktop->window =
        std::make_unique<DesktopWindow>(app, desktop->config, desktop->core.context(), desktop->dispatcher);
    desktop->services.setParent(desktop->window->window());
    try {
        // The session is built on the core thread. runAndWait rethrows its exception here, so
        // activation can record it and quit.
        desktop->core.runAndWait([desktop] {
            desktop->session = std::make_unique<BridgeSession>(
                desktop->dispatcher,
                BridgeOptions{desktop->clock, desktop->services, desktop->window->pushSink(), nullptr,
                              desktop->core.context().get_executor(), std::string(buildInfo::serviceOrigin)});
        });
    } catch (const std::exception& error) {
        desktop->failure = error.what();
        // The failure is reported by runDesktop after the loop returns.
        g_application_quit(G_APPLICATION(app));
        return;
    }
    // Loading only after the session exists means the bridge's methods are registered before the
    // page runs.
    desktop->window->load();
    gtk_window_present(desktop->window->window());
}

// GIO's network monitor runs on the GTK main thread; the flush runs on the core thread.
void onNetworkChanged(GNetworkMonitor*, gboolean available, gpointer data) {
    // Only a network that has come back triggers the flush.
    if (!available) return;
    auto* desktop = static_cast<Desktop*>(data);
    boost::asio::post(desktop->core.context(), [desktop] {
        // The session may not exist, either before activation or after it failed.
        if (desktop->session) desktop->session->networkReturned();
    });
}

gboolean quitOnSignal(gpointer app) {
    g_application_quit(G_APPLICATION(app));
    // Continuing keeps the handler, so a repeated signal quits again. The sources are removed
    // explicitly once the loop ends.
    return G_SOURCE_CONTINUE;
}

} // namespace

int runDesktop() {
    auto config = buildOnConfigThread([] { return buildHostConfig(buildInfo::serviceOrigin); });
    if (!config) {
        std::cerr << config.error().message << "\n";
        return startupFailureStatus;
    }
    chooseRenderer();
    chooseAccessibility();
    if (!gtk_init_check()) {
        std::cerr << "error while running Wagetick desktop app: cannot open a display\n";
        return startupFailureStatus;
    }

    auto desktop = std::make_unique<Desktop>();
    // Unique on the session bus: a second start activates the running one, which raises its window,
    // and ends with 0. Without a session bus every start is an instance of its own.
    desktop->app = adoptRef(gtk_application_new(identity::identifier.data(), G_APPLICATION_DEFAULT_FLAGS));
    desktop->config = std::move(config.value());
    // Registered on the default web context before any window or web view is built.
    registerStoredFileScheme(webkit_web_context_get_default(), desktop->config.contentPolicy);
    SignalConnection activation(desktop->app.get(), g_signal_connect(desktop->app.get(), "activate",
                                                                     G_CALLBACK(activate), desktop.get()));
    GNetworkMonitor* network = g_network_monitor_get_default();
    SignalConnection networkWatch(
        network, g_signal_connect(network, "network-changed", G_CALLBACK(onNetworkChanged), desktop.get()));
    for (int signal : {SIGINT, SIGTERM}) {
        desktop->signalSources.push_back(g_unix_signal_add(signal, quitOnSignal, desktop->app.get()));
    }

    // GApplication is given no arguments, so it parses none of its own.
    const int status = g_application_run(G_APPLICATION(desktop->app.get()), 0, nullptr);

    for (guint source : desktop->signalSources) g_source_remove(source);
    activation.disconnect();
    desktop->quitAction.disconnect();
    networkWatch.disconnect();
    // The session is core-thread only, and it holds the window's push sink. It is therefore
    // destroyed on the core thread and before the window.
    desktop->core.runAndWait([&desktop] { desktop->session.reset(); });
    desktop->window.reset();
    // A recorded activation failure is reported ahead of the loop's own status.
    if (!desktop->failure.empty()) {
        std::cerr << "error while running Wagetick desktop app: " << desktop->failure << "\n";
        return startupFailureStatus;
    }
    if (status != 0) {
        std::cerr << "error while running Wagetick desktop app: the event loop ended with status " << status
                  << "\n";
        return startupFailureStatus;
    }
    return 0;
}

} // namespace wt
