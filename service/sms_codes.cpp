#include "service/sms_codes.hpp"

#include "service/crypto.hpp"

#include <cstdio>

namespace wt::service {
namespace {

std::string codeHash(const std::string& salt, const std::string& phone, const std::string& purpose,
                     const std::string& code) {
    return sha256Hex(salt + ":" + phone + ":" + purpose + ":" + code);
}

} // namespace

ServiceResult<std::optional<std::string>> issueCode(HandlerContext& context, const std::string& phone,
                                                    const std::string& purpose, const std::string& clientAddress) {
    auto now = context.now();
    auto code = newSmsCode();
    auto salt = randomHex(16);
    auto id = context.repository.addCode(
        {phone, purpose, codeHash(salt, phone, purpose, code), salt, clientAddress, now, now + kCodeLifetimeMs},
        now - kDayMs, now - 2 * kDayMs,
        [&](const SmsHistory& history) { return checkSmsLimits(history, context.smsLimits, now); });
    if (!id) return Unexpected{id.error()};
    auto sent = context.sms.send({phone, code, purpose});
    if (!sent) {
        // A code that never left must not count against the user's limits.
        context.repository.removeCode(*id);
        std::fprintf(stderr, "wagetick-service: %s\n", sent.error().c_str());
        return fail(ErrorCode::SmsFailed, "短信发送失败，请稍后重试");
    }
    return context.sms.revealsCode() ? std::optional<std::string>(code) : std::nullopt;
}

ServiceResult<Ok> verifyCode(HandlerContext& context, const std::string& phone, const std::string& purpose,
                             const std::string& code) {
    auto stored = context.repository.latestCode(phone, purpose);
    if (!stored || context.now() >= stored->expiresAt || stored->attempts >= kMaxCodeTries)
        return fail(ErrorCode::CodeExpired, "验证码已失效，请重新获取");
    // Counting the try before comparing keeps parallel guesses within the limit too.
    int tries = context.repository.addCodeAttempt(stored->id);
    if (tries > kMaxCodeTries) return fail(ErrorCode::CodeExpired, "验证码已失效，请重新获取");
    if (!constantTimeEquals(codeHash(stored->salt, phone, purpose, code), stored->codeHash)) {
        if (tries >= kMaxCodeTries) return fail(ErrorCode::CodeExpired, "验证码错误次数过多，请重新获取");
        return fail(ErrorCode::InvalidCode, "验证码错误");
    }
    if (!context.repository.consumeCode(stored->id)) return fail(ErrorCode::CodeExpired, "验证码已失效，请重新获取");
    return Ok{};
}

} // namespace wt::service
