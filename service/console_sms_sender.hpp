#pragma once
// Development sender: writes the code on standard error and lets the service return it as
// `debugCode`. Never for a service that strangers can reach.

#include "service/sms_sender.hpp"

namespace wt::service {

class ConsoleSmsSender final : public SmsSender {
  public:
    boost::asio::awaitable<Result<Ok>> send(const SmsMessage& message) override;
    bool revealsCode() const override { return true; }
};

} // namespace wt::service
