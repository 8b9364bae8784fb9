#pragma once
// Delivery of sign-in and deletion codes by text message. Network thread only: a sender runs on
// the io_context of the caller's coroutine and never blocks it.

#include "base/result.hpp"

#include <boost/asio/awaitable.hpp>

#include <string>

namespace wt::service {

struct SmsMessage {
    std::string phone;
    std::string code;
    std::string purpose; // "login" or "delete"
};

class SmsSender {
  public:
    virtual ~SmsSender() = default;
    // Sends within the sender's own deadline. On failure answers unavailable (or deadlineExceeded)
    // with a reason for the operator's log; the reason never holds the code. `message` must outlive
    // the wait.
    virtual boost::asio::awaitable<Result<Ok>> send(const SmsMessage& message) = 0;
    // Only the development sender hands the code back to the caller as `debugCode`.
    virtual bool revealsCode() const = 0;
};

} // namespace wt::service
