#pragma once
// Production sender: POSTs {"phone", "code", "purpose"} as JSON to an SMS gateway over HTTP or
// HTTPS (certificates checked against the system's store). Any 2xx answer counts as delivered;
// no answer within the timeout (from connecting to the last byte) counts as a failure.

#include "service/sms_sender.hpp"

#include <chrono>
#include <optional>
#include <string>

namespace wt::service {

struct GatewayAddress {
    bool tls = false;
    std::string host;
    std::string port;
    std::string target;
};

// Splits an http:// or https:// URL; nothing when it is neither.
std::optional<GatewayAddress> parseGatewayUrl(const std::string& url);

class GatewaySmsSender final : public SmsSender {
  public:
    // `bearerToken`, when not empty, goes out as "Authorization: Bearer ...".
    GatewaySmsSender(GatewayAddress address, std::string bearerToken, std::chrono::milliseconds timeout);

    boost::asio::awaitable<Result<Ok>> send(const SmsMessage& message) override;
    bool revealsCode() const override { return false; }

  private:
    GatewayAddress m_address;
    std::string m_bearerToken;
    std::chrono::milliseconds m_timeout;
};

} // namespace wt::service
