/*
 * Decides whether one more SMS code may be sent now, checking the per-phone resend interval before
 * the daily caps.
 */
#include "service/rate_limit.hpp"

#include <string>

namespace wt::service {

std::optional<ApiError> checkSmsLimits(const SmsHistory& history, const SmsLimits& limits, std::int64_t now) {
    if (history.lastSentToPhone && now - *history.lastSentToPhone < limits.resendIntervalMs) {
        // Rounds the remaining wait up to whole seconds. With a 60,000 ms interval and 59,001 ms
        // elapsed, 999 ms remain and the message says 1 second.
        auto wait = (limits.resendIntervalMs - (now - *history.lastSentToPhone) + 999) / 1000;
        return ApiError{ApiCode::rateLimited, "验证码发送过于频繁，请 " + std::to_string(wait) + " 秒后再试"};
    }
    if (history.sentToPhoneSince >= limits.dailyPerPhone ||
        history.sentFromAddressSince >= limits.dailyPerAddress)
        return ApiError{ApiCode::dailyLimit, "今日验证码发送次数已达上限，请明天再试"};
    return std::nullopt;
}

} // namespace wt::service
