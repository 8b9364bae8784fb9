/*
 * Carries JSON-RPC messages from the web view to the core thread and back, and pushes events into
 * the page. onMessage runs on the GTK main thread, wraps the WebKit reply in a shared
 * PendingReply, checks the page's address and the message type, and spawns the dispatcher's
 * handle() on the core io_context; its completion handler posts the answer back with postToMain.
 * push() crosses the same way from the core thread. The shared m_alive flag lets work still in
 * flight find the channel gone.
 */
#include "host/script_channel.hpp"

#include "bridge/rpc.hpp"
#include "host/app_identity.hpp"
#include "host/main_context.hpp"
#include "host/stored_file_scheme.hpp"

#include <gtk/gtk.h>

#include <boost/asio/co_spawn.hpp>

#include <optional>
#include <string_view>

namespace wt {

namespace asio = boost::asio;

namespace {

constexpr const char* handlerName = "wagetick";

// Holds a reference on the WebKit reply until it is answered once; a reply never answered is
// released by the destructor when its last shared owner goes.
struct PendingReply {
    PendingReply(WebKitScriptMessageReply* r, GObjectPtr<JSCContext> c) : reply(r), context(std::move(c)) {}
    PendingReply(const PendingReply&) = delete;
    PendingReply& operator=(const PendingReply&) = delete;

    WebKitScriptMessageReply* reply;
    GObjectPtr<JSCContext> context;

    void answer(const std::string& text) {
        if (!reply) return;
        auto value = adoptRef(jsc_value_new_string(context.get(), text.c_str()));
        webkit_script_message_reply_return_value(reply, value.get());
        webkit_script_message_reply_unref(std::exchange(reply, nullptr));
    }
    ~PendingReply() {
        if (reply) webkit_script_message_reply_unref(reply);
    }
};

} // namespace

ScriptChannel::ScriptChannel(WebKitWebView* view, asio::io_context& core, Dispatcher& dispatcher)
    : m_view(retainRef(view)), m_core(core), m_dispatcher(dispatcher) {
    WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view);
    webkit_user_content_manager_register_script_message_handler_with_reply(manager, handlerName, nullptr);
    m_messages =
        SignalConnection(manager, g_signal_connect(manager, "script-message-with-reply-received::wagetick",
                                                   G_CALLBACK(onMessage), this));
}

ScriptChannel::~ScriptChannel() {
    *m_alive = false;
    m_messages.disconnect();
    webkit_user_content_manager_unregister_script_message_handler(
        webkit_web_view_get_user_content_manager(m_view.get()), handlerName, nullptr);
}

gboolean ScriptChannel::onMessage(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                  gpointer data) {
    auto* self = static_cast<ScriptChannel*>(data);
    // The reply is referenced because it must outlive this handler; the answer comes later from
    // the core thread. The context is kept to build the reply's string.
    auto pending = std::make_shared<PendingReply>(webkit_script_message_reply_ref(reply),
                                                  retainRef(jsc_value_get_context(value)));
    // Only the stored interface may reach the core; a page from anywhere else gets a refusal.
    const char* uri = webkit_web_view_get_uri(self->m_view.get());
    if (!uri || !std::string_view(uri).starts_with(appOriginPrefix)) {
        pending->answer(rpcAnswerText(nullptr, failure(ErrorCode::permissionDenied, "refused")));
        return TRUE;
    }
    if (!jsc_value_is_string(value)) {
        pending->answer(
            rpcAnswerText(nullptr, failure(ErrorCode::invalidArgument, "a message must be JSON text")));
        return TRUE;
    }
    GCharPtr text(jsc_value_to_string(value));
    // The text is copied into a std::string so the coroutine owns it on the core thread.
    asio::co_spawn(self->m_core, self->m_dispatcher.handle(std::string(text.get())),
                   [pending, alive = self->m_alive](std::exception_ptr failure, std::string answer) mutable {
                       // An exception from handle() becomes a generic internal error, so the page
                       // still gets an answer.
                       if (failure)
                           answer =
                               rpcAnswerText(nullptr, wt::failure(ErrorCode::internal, "internal error"));
                       postToMain([pending = std::move(pending), alive, answer = std::move(answer)] {
                           // An empty answer goes out as "null"; once the channel is gone nothing
                           // is sent and the reply is only released.
                           if (*alive) pending->answer(answer.empty() ? std::string("null") : answer);
                       });
                   });
    // TRUE on every path marks the message as handled, answered now or later.
    return TRUE;
}

void ScriptChannel::push(std::string_view event, const Json& payload) {
    // The dark flag also switches the native side (title bar, message boxes, save dialog) and the
    // background the view draws where the page has not painted.
    std::optional<bool> dark;
    // Only a boolean "isDark" payload changes the native theme; other events only reach the page.
    if (event == "isDark" && payload.is_boolean()) dark = payload.get<bool>();
    // The push text is built on the core thread; only the view pointer, flag and text cross over.
    postToMain([view = m_view.get(), alive = m_alive, dark, text = rpcPushText(event, payload)] {
        if (!*alive) return;
        if (dark) {
            g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme",
                         *dark ? TRUE : FALSE, nullptr);
            GdkRGBA background;
            gdk_rgba_parse(&background,
                           *dark ? identity::windowBackgroundDark : identity::windowBackgroundLight);
            webkit_web_view_set_background_color(view, &background);
            // The view may not sit in a window yet; then only its background changes.
            if (auto* window = GTK_WIDGET(gtk_widget_get_root(GTK_WIDGET(view)))) {
                if (*dark) {
                    gtk_widget_add_css_class(window, "dark");
                } else {
                    gtk_widget_remove_css_class(window, "dark");
                }
            }
        }
        GVariantBuilder arguments;
        g_variant_builder_init(&arguments, G_VARIANT_TYPE_VARDICT);
        // The text is passed as the string argument m, not spliced into script source.
        g_variant_builder_add(&arguments, "{sv}", "m", g_variant_new_string(text.c_str()));
        webkit_web_view_call_async_javascript_function(
            view, "if (window.__wagetickPush) window.__wagetickPush(m);", -1,
            g_variant_builder_end(&arguments), nullptr, nullptr, nullptr, nullptr, nullptr);
    });
}

} // namespace wt
