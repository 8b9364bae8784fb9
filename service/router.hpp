#pragma once
// Maps a request's method and path to its handler, checks the bearer token where one is needed and
// turns every outcome, an unexpected failure included, into a reply. Handlers run on the worker
// pool; handle() itself is network thread only.

#include "service/api_message.hpp"
#include "service/handler_context.hpp"
#include "service/request_metrics.hpp"
#include "service/sms_dispatch.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/asio/thread_pool.hpp>

#include <cstddef>
#include <string_view>

namespace wt::service {

class Router {
  public:
    // At most `maxTextsInFlight` code texts are sent at once.
    Router(HandlerContext& context, boost::asio::thread_pool& workers, std::size_t maxTextsInFlight)
        : m_context(context), m_workers(workers), m_sms(context, workers, maxTextsInFlight) {}

    // `request` must outlive the wait. GET /metrics answers the counts of the answers given so far.
    boost::asio::awaitable<ApiReply> handle(const ApiRequest& request);

    // The largest body accepted for the path: avatar uploads need room for 1 MiB of base64.
    static std::size_t bodyLimitFor(std::string_view path, std::size_t generalLimit);
    static std::size_t largestBodyLimit(std::size_t generalLimit);

  private:
    ApiReply routeGuarded(const ApiRequest& request) const;
    ApiReply route(const ApiRequest& request) const;

    HandlerContext& m_context;
    boost::asio::thread_pool& m_workers;
    SmsDispatch m_sms;
    RequestMetrics m_metrics;
};

} // namespace wt::service
