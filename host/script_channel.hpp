#pragma once
// The desktop transport: the web view's script-message channel with replies. Each message is one
// JSON-RPC request, handed to the core thread; its answer comes back as the message's reply.
// Pushes are delivered by calling window.__wagetickPush in the page. GTK main thread only, except
// push(), which the core thread calls.

#include "bridge/dispatcher.hpp"
#include "bridge/push_sink.hpp"
#include "host/gobject_ptr.hpp"

#include <boost/asio/io_context.hpp>
#include <webkit/webkit.h>

#include <memory>

namespace wt {

class ScriptChannel final : public PushSink {
  public:
    ScriptChannel(WebKitWebView* view, boost::asio::io_context& core, Dispatcher& dispatcher);
    ~ScriptChannel() override;

    void push(std::string_view event, const Json& payload) override;

  private:
    static gboolean onMessage(WebKitUserContentManager* manager, JSCValue* value,
                              WebKitScriptMessageReply* reply, gpointer self);

    GObjectPtr<WebKitWebView> m_view;
    boost::asio::io_context& m_core;
    Dispatcher& m_dispatcher;
    SignalConnection m_messages;
    // Cleared on destruction so that replies and pushes still in flight find no view.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace wt
