#pragma once
// Sign-in and deletion codes: issuing one under the sending limits, and checking one. Codes live
// five minutes, are stored only as salted hashes and die after five wrong tries.

#include "service/api_error.hpp"
#include "service/handler_context.hpp"

#include <optional>
#include <string>

namespace wt::service {

inline constexpr std::int64_t codeLifetimeMs = 5 * 60 * 1000;
inline constexpr int maxCodeTries = 5;

// A code stored and waiting to go out as a text.
struct PendingText {
    std::int64_t codeId = 0;
    SmsMessage message;
};

// Stores a new code under the sending limits, for the caller to send; a code that then does not go
// out must be removed again (its removal keeps it from counting against the limits). Worker thread.
ApiResult<PendingText> storeNewCode(HandlerContext& context, const std::string& phone,
                                    const std::string& purpose, const std::string& clientAddress);

// Uses up the newest code of the phone for the purpose when `code` matches it.
ApiResult<Ok> verifyCode(HandlerContext& context, const std::string& phone, const std::string& purpose,
                         const std::string& code);

} // namespace wt::service
