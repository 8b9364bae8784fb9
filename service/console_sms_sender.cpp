/*
 * Development SMS sender: prints the purpose, phone and code to standard error and always reports
 * success.
 */
#include "service/console_sms_sender.hpp"

#include <cstdio>

namespace wt::service {

boost::asio::awaitable<Result<Ok>> ConsoleSmsSender::send(const SmsMessage& message) {
    std::fprintf(stderr, "wagetick-service: [console sms] %s code for %s: %s\n", message.purpose.c_str(),
                 message.phone.c_str(), message.code.c_str());
    co_return Ok{};
}

} // namespace wt::service
