#include "host/desktop_window.hpp"

#include "host/app_identity.hpp"
#include "host/context_menu.hpp"
#include "host/renderer_choice.hpp"
#include "host/stored_file_scheme.hpp"

#include <string>
#include <string_view>

namespace wt {

namespace {

// The window shows the stored interface only; any other address is refused, so no remote page
// ever runs with the bridge.
gboolean decidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                      gpointer) {
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
        type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        return FALSE;
    }
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && uri &&
        std::string_view(uri).starts_with(appOriginPrefix)) {
        webkit_policy_decision_use(decision);
    } else {
        webkit_policy_decision_ignore(decision);
    }
    return TRUE;
}

// Editing items only, or no menu at all.
gboolean trimMenu(WebKitWebView* view, WebKitContextMenu* menu, WebKitHitTestResult*, gpointer) {
    const bool developerExtras =
        webkit_settings_get_enable_developer_extras(webkit_web_view_get_settings(view));
    return trimContextMenu(menu, developerExtras) ? FALSE : TRUE;
}

} // namespace

DesktopWindow::DesktopWindow(GtkApplication* app, const HostConfig& config, boost::asio::io_context& core,
                             Dispatcher& dispatcher) {
    // The window is owned by GTK's list of toplevels; our reference keeps it valid until we drop it.
    m_window = retainRef(GTK_WINDOW(gtk_application_window_new(app)));
    gtk_window_set_title(m_window.get(), identity::windowTitle.data());
    gtk_window_set_default_size(m_window.get(), identity::windowWidth, identity::windowHeight);
    gtk_widget_set_size_request(GTK_WIDGET(m_window.get()), identity::windowMinWidth,
                                identity::windowMinHeight);
    gtk_window_set_resizable(m_window.get(), TRUE);
    gtk_widget_set_name(GTK_WIDGET(m_window.get()), identity::windowLabel.data());

    // Ephemeral: the interface's data lives in the core's store, the web view keeps no files.
    auto session = adoptRef(webkit_network_session_new_ephemeral());
    auto content = adoptRef(webkit_user_content_manager_new());
    auto script = webkit_user_script_new(config.startupScript.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                         WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content.get(), script);
    webkit_user_script_unref(script);

    m_view = adoptRef(WEBKIT_WEB_VIEW(g_object_ref_sink(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "network-session", session.get(), "user-content-manager",
                     content.get(), "web-context", webkit_web_context_get_default(), nullptr))));
    WebKitSettings* settings = webkit_web_view_get_settings(m_view.get());
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    webkit_settings_set_hardware_acceleration_policy(
        settings, hasGpuRenderNode() ? WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS
                                     : WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);

    // Until the page's first frame the view draws nothing and the window shows through: it shows
    // the page's background, so the window is never blank. ScriptChannel switches it with the
    // dark flag.
    GdkRGBA background;
    gdk_rgba_parse(&background, identity::windowBackgroundLight);
    webkit_web_view_set_background_color(m_view.get(), &background);
    m_css = adoptRef(gtk_css_provider_new());
    const std::string css = "window#" + std::string(identity::windowLabel) +
                            " { background-color: " + identity::windowBackgroundLight + "; } window#" +
                            std::string(identity::windowLabel) +
                            ".dark { background-color: " + identity::windowBackgroundDark + "; }";
    gtk_css_provider_load_from_data(m_css.get(), css.c_str(), -1);
    gtk_style_context_add_provider_for_display(gtk_widget_get_display(GTK_WIDGET(m_window.get())),
                                               GTK_STYLE_PROVIDER(m_css.get()),
                                               GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);

    m_channel = std::make_unique<ScriptChannel>(m_view.get(), core, dispatcher);
    m_policy = SignalConnection(
        m_view.get(), g_signal_connect(m_view.get(), "decide-policy", G_CALLBACK(decidePolicy), nullptr));
    m_contextMenu = SignalConnection(
        m_view.get(), g_signal_connect(m_view.get(), "context-menu", G_CALLBACK(trimMenu), nullptr));

    gtk_window_set_child(m_window.get(), GTK_WIDGET(m_view.get()));
    m_visibility = std::make_unique<WindowVisibility>(m_window.get(), m_view.get());
}

void DesktopWindow::load() { webkit_web_view_load_uri(m_view.get(), entryUri); }

DesktopWindow::~DesktopWindow() {
    m_visibility.reset();
    m_policy.disconnect();
    m_contextMenu.disconnect();
    m_channel.reset();
    gtk_style_context_remove_provider_for_display(gtk_widget_get_display(GTK_WIDGET(m_window.get())),
                                                  GTK_STYLE_PROVIDER(m_css.get()));
    // A window the user closed is already destroyed and has left the application.
    if (m_window && gtk_window_get_application(m_window.get())) gtk_window_destroy(m_window.get());
}

} // namespace wt
