#pragma once
// How a request reaches the account service: one HTTP exchange, answered with the status and the
// body, or with a failure when no answer came (no connection, a name or TLS failure, a broken
// transfer). The client races its own deadline against it, so an exchange must end promptly when
// its coroutine is cancelled. Core thread only.

#include "base/result.hpp"

#include <boost/asio/awaitable.hpp>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace wt {

struct HttpExchange {
    std::string method; // "GET", "POST", "PUT", "DELETE"
    std::string target; // the path and query, e.g. "/api/me"
    std::vector<std::pair<std::string, std::string>> headers;
    std::optional<std::string> body; // nothing is sent without one
};

struct HttpAnswer {
    int status = 0;
    std::string body;
};

class ServiceTransport {
  public:
    virtual ~ServiceTransport() = default;
    virtual boost::asio::awaitable<Result<HttpAnswer>> exchange(HttpExchange request) = 0;
};

} // namespace wt
