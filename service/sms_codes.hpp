#pragma once
// Sign-in and deletion codes: issuing one under the sending limits, and checking one. Codes live
// five minutes, are stored only as salted hashes and die after five wrong tries.

#include "service/handler_context.hpp"
#include "service/api_error.hpp"

#include <optional>
#include <string>

namespace wt::service {

inline constexpr std::int64_t codeLifetimeMs = 5 * 60 * 1000;
inline constexpr int maxCodeTries = 5;

// Sends a new code; answers the code itself when the sender may reveal it (development only).
ApiResult<std::optional<std::string>> issueCode(HandlerContext& context, const std::string& phone,
                                                    const std::string& purpose, const std::string& clientAddress);

// Uses up the newest code of the phone for the purpose when `code` matches it.
ApiResult<Ok> verifyCode(HandlerContext& context, const std::string& phone, const std::string& purpose,
                             const std::string& code);

} // namespace wt::service
