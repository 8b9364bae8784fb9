#pragma once
// Maps a request's method and path to its handler, checks the bearer token where one is needed and
// turns every outcome, an unexpected failure included, into a reply. Safe on any thread.

#include "service/api_message.hpp"
#include "service/handler_context.hpp"

#include <cstddef>
#include <string_view>

namespace wt::service {

class Router {
  public:
    explicit Router(HandlerContext& context) : m_context(context) {}

    ApiReply handle(const ApiRequest& request) const;

    // The largest body accepted for the path: avatar uploads need room for 1 MiB of base64.
    static std::size_t bodyLimitFor(std::string_view path, std::size_t generalLimit);
    static std::size_t largestBodyLimit(std::size_t generalLimit);

  private:
    ApiReply route(const ApiRequest& request) const;

    HandlerContext& m_context;
};

} // namespace wt::service
