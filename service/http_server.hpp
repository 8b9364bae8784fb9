#pragma once
// The HTTP/1.1 front of the service: accepts connections, reads requests within their size limits,
// hands each to the router and writes the reply. Network thread only: every
// member function, shutdown included, runs on the io_context's single thread.

#include "base/result.hpp"
#include "service/router.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/address.hpp>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace wt::service {

struct HttpServerOptions {
    std::string host = "127.0.0.1";
    std::uint16_t port = 8787;
    std::size_t maxBodyBytes = 64 * 1024;
    // Peers whose X-Forwarded-For names the client (see client_address.hpp); none by default.
    std::vector<boost::asio::ip::address> trustedProxies;
    // Connections held at once. At the cap a new connection takes the place of the one idle longest,
    // or is closed at once when every connection has a request under way.
    std::size_t maxConnections = 10000;
};

class HttpServer {
  public:
    HttpServer(boost::asio::io_context& io, Router& router, HttpServerOptions options);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds and starts accepting; answers unavailable, naming the address and the reason, when the
    // address cannot be bound (in use, not local, not permitted).
    Result<Ok> start();
    std::uint16_t boundPort() const;

    // Stops accepting and closes idle connections; requests under way get `drainTime` to finish and
    // answer. When it runs out first, every connection is closed and the io_context is stopped.
    void shutdown(std::chrono::steady_clock::duration drainTime);
    // True when shutdown's drain time ran out with requests still under way.
    bool drainExpired() const;

  private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace wt::service
