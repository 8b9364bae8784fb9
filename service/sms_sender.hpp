#pragma once
// Delivery of sign-in and deletion codes by text message. Implementations are called from worker
// threads, possibly several at once.

#include "base/result.hpp"

#include <string>

namespace wt::service {

struct SmsMessage {
    std::string phone;
    std::string code;
    std::string purpose;  // "login" or "delete"
};

class SmsSender {
  public:
    virtual ~SmsSender() = default;
    // On failure answers unavailable (or deadlineExceeded) with a reason for the operator's log; the
    // reason never holds the code.
    virtual Result<Ok> send(const SmsMessage& message) = 0;
    // Only the development sender hands the code back to the caller as `debugCode`.
    virtual bool revealsCode() const = 0;
};

} // namespace wt::service
