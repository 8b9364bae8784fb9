#pragma once
// Browser mode: serves the stored interface and the bridge over HTTP on 127.0.0.1 only.
// Calls are POST /rpc with the per-run secret in X-Wagetick-Secret; pushes are the server-sent
// event stream GET /events?s=<secret>. Every request must name this server in Host, and a request
// that carries an Origin must come from this server's own origin. No cross-origin access is granted.
// Runs on the core's io_context; core thread only.

#include "base/result.hpp"
#include "bridge/dispatcher.hpp"
#include "bridge/push_sink.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/asio/io_context.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace wt {

struct BrowserServerOptions {
    std::uint16_t port = 0; // 0: any free port
    std::string secret;
    std::string contentPolicy;
};

class BrowserServer final : public PushSink {
  public:
    BrowserServer(boost::asio::io_context& context, Dispatcher& dispatcher, BrowserServerOptions options);
    ~BrowserServer() override;

    // Binds 127.0.0.1 and starts accepting; answers the port bound, or unavailable with the line to
    // print when the port cannot be had.
    Result<std::uint16_t> start();
    // Stops accepting, cancels every connection (a call in flight, an event stream) and completes
    // once all of them have ended.
    boost::asio::awaitable<void> stop();
    // The accept loop and the connections still running.
    std::size_t runningTasks() const;
    // The address that opens the interface, with the secret in its query.
    std::string pageUrl() const;
    // Whether a page is listening for pushes right now.
    bool hasListeners() const;

    void push(std::string_view event, const Json& payload) override;

  private:
    struct Impl;
    std::shared_ptr<Impl> m_impl;
};

// 32 random bytes as hex, from the system's random source.
std::string makeSecret();

} // namespace wt
