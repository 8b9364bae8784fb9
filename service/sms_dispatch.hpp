#pragma once
// POST /api/sms/send without holding a worker while the text goes out: the checks and the stored
// code run on the worker pool, the text is sent on the network thread within the sender's
// deadline, and at most `maxInFlight` texts are under way at once; a request beyond that is
// refused at once with 503 UNAVAILABLE. Network thread only.

#include "service/api_message.hpp"
#include "service/handler_context.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/asio/thread_pool.hpp>

#include <cstddef>

namespace wt::service {

class SmsDispatch {
  public:
    SmsDispatch(HandlerContext& context, boost::asio::thread_pool& workers, std::size_t maxInFlight)
        : m_context(context), m_workers(workers), m_maxInFlight(maxInFlight) {}

    boost::asio::awaitable<ApiReply> handle(const ApiRequest& request);

  private:
    HandlerContext& m_context;
    boost::asio::thread_pool& m_workers;
    std::size_t m_maxInFlight;
    std::size_t m_inFlight = 0;
};

} // namespace wt::service
