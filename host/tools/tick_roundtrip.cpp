// Benchmark probe: opens the real window with the real bridge and times, on the native side, the
// clock page's tick call from the page to the core and back: native -> page script -> script
// message -> core thread -> reply -> page -> native. Prints the median and the 99th percentile.
//
// usage: tick_roundtrip [COUNT]   (needs a display; uses the data folder of XDG_DATA_HOME)

#include "bridge/bridge_session.hpp"
#include "host/core_thread.hpp"
#include "host/desktop_window.hpp"
#include "host/gtk_native_services.hpp"
#include "host/renderer_choice.hpp"
#include "host/startup_config.hpp"
#include "host/stored_file_scheme.hpp"
#include "wagetick/build_info.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// All state of one run, handed to every GLib callback as user data, so it must outlive
// g_application_run. services is declared after core because its initializer reads core.context().
struct Probe {
    int count = 2000;
    wt::HostConfig config;
    wt::CoreThread core;
    wt::Dispatcher dispatcher;
    wt::SystemClock clock;
    wt::GtkNativeServices services{core.context()};
    std::unique_ptr<wt::DesktopWindow> window;
    std::unique_ptr<wt::BridgeSession> session;
    GtkApplication* app = nullptr;
    std::vector<double> samples;
    // Start of the call in flight. Only one call is ever in flight, because the next is sent from
    // onAnswer.
    Clock::time_point sent;
    bool started = false;
};

void sendOne(Probe* probe);

// Elapsed time is read before the call is finished, so the finishing work is not counted. A failed
// call ends the run. Otherwise the sample is kept and the next call goes out until count samples
// exist.
void onAnswer(GObject* view, GAsyncResult* result, gpointer data) {
    auto* probe = static_cast<Probe*>(data);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - probe->sent).count();
    GError* error = nullptr;
    JSCValue* value =
        webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
    if (!value) {
        std::fprintf(stderr, "tick_roundtrip: %s\n", error->message);
        g_error_free(error);
        g_application_quit(G_APPLICATION(probe->app));
        return;
    }
    g_object_unref(value);
    probe->samples.push_back(ms);
    if (static_cast<int>(probe->samples.size()) < probe->count) {
        sendOne(probe);
        return;
    }
    std::sort(probe->samples.begin(), probe->samples.end());
    // Picks from the sorted samples at a truncated index. For 2000 samples the median is index 999
    // and p99 is index floor(0.99 × 1999) = 1979.
    auto at = [&](double q) {
        return probe->samples[static_cast<std::size_t>(q * (probe->samples.size() - 1))];
    };
    std::printf("tick round trip over %zu calls: median %.3f ms, p99 %.3f ms, max %.3f ms\n",
                probe->samples.size(), at(0.5), at(0.99), probe->samples.back());
    g_application_quit(G_APPLICATION(probe->app));
}

// Passes the JSON-RPC request as the script argument m, a string in a vardict. The script awaits
// the promise returned by the page's message handler, so onAnswer runs only after the core's reply
// has reached the page.
void sendOne(Probe* probe) {
    GVariantBuilder arguments;
    g_variant_builder_init(&arguments, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(
        &arguments, "{sv}", "m",
        g_variant_new_string(R"({"jsonrpc":"2.0","id":1,"method":"clock.tick","params":{}})"));
    probe->sent = Clock::now();
    webkit_web_view_call_async_javascript_function(
        probe->window->view(), "return await window.webkit.messageHandlers.wagetick.postMessage(m);", -1,
        g_variant_builder_end(&arguments), nullptr, nullptr, nullptr, onAnswer, probe);
}

// load-changed fires for several load events and again on any later load. Only the first finished
// load starts the chain; a second chain would overwrite sent while the first is in flight.
void onLoad(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    auto* probe = static_cast<Probe*>(data);
    if (event != WEBKIT_LOAD_FINISHED || probe->started) return;
    probe->started = true;
    // Let the page settle into its own 80 ms and 1000 ms rhythm first.
    g_timeout_add_once(
        1000, [](gpointer p) { sendOne(static_cast<Probe*>(p)); }, probe);
}

// The window is made first because the session is given its push sink. runAndWait builds the
// session on the core thread and returns once that is done, so the session exists before the page
// loads.
void activate(GtkApplication* app, gpointer data) {
    auto* probe = static_cast<Probe*>(data);
    probe->app = app;
    probe->window =
        std::make_unique<wt::DesktopWindow>(app, probe->config, probe->core.context(), probe->dispatcher);
    probe->services.setParent(probe->window->window());
    probe->core.runAndWait([probe] {
        probe->session = std::make_unique<wt::BridgeSession>(
            probe->dispatcher, wt::BridgeOptions{probe->clock, probe->services, probe->window->pushSink()});
    });
    g_signal_connect(probe->window->view(), "load-changed", G_CALLBACK(onLoad), probe);
    probe->window->load();
    gtk_window_present(probe->window->window());
}

} // namespace

int main(int argc, char** argv) {
    wt::chooseRenderer();
    if (!gtk_init_check()) {
        std::fprintf(stderr, "tick_roundtrip: no display\n");
        return 1;
    }
    auto probe = std::make_unique<Probe>();
    // A COUNT that is not a number reads as 0 and, like anything below 10, becomes 10.
    if (argc > 1) probe->count = std::max(10, std::atoi(argv[1]));
    probe->config = wt::buildHostConfig(wt::buildInfo::serviceOrigin);
    wt::registerStoredFileScheme(webkit_web_context_get_default(), probe->config.contentPolicy);
    // G_APPLICATION_NON_UNIQUE keeps GIO from handing this run to another running instance with
    // the same id.
    GtkApplication* app = gtk_application_new("com.wagetick.app.probe", G_APPLICATION_NON_UNIQUE);
    g_signal_connect(app, "activate", G_CALLBACK(activate), probe.get());
    // No arguments are passed, so GApplication never sees COUNT.
    const int status = g_application_run(G_APPLICATION(app), 0, nullptr);
    // The session is destroyed on the core thread it was made on, and before the window whose push
    // sink it holds.
    probe->core.runAndWait([&probe] { probe->session.reset(); });
    probe->window.reset();
    g_object_unref(app);
    return status;
}
