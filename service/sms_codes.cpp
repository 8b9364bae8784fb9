/*
 * Issues and checks one-time SMS codes. storeNewCode hashes a fresh code with a random salt and
 * asks the repository to insert it unless the limit callback refuses. verifyCode reads the newest
 * code, counts the attempt in storage first, then compares hashes in constant time and consumes
 * the code on a match.
 */
#include "service/sms_codes.hpp"

#include "service/crypto.hpp"

namespace wt::service {
namespace {

// Phone and purpose are part of the hashed text, so a code issued for login does not match the
// same digits for delete.
std::string codeHash(const std::string& salt, const std::string& phone, const std::string& purpose,
                     const std::string& code) {
    return sha256Hex(salt + ":" + phone + ":" + purpose + ":" + code);
}

} // namespace

ApiResult<PendingText> storeNewCode(HandlerContext& context, const std::string& phone,
                                    const std::string& purpose, const std::string& clientAddress) {
    auto now = context.now();
    auto code = newSmsCode();
    auto salt = randomHex(16);
    std::optional<ApiError> refusal;
    // The repository gets cut-offs one and two days back and calls the callback with the sending
    // history; a true answer means refuse. The callback keeps the reason in refusal, which is
    // returned when no id comes back.
    auto id = TRY(context.repository.addCode({phone, purpose, codeHash(salt, phone, purpose, code), salt,
                                              clientAddress, now, now + codeLifetimeMs},
                                             now - dayMs, now - 2 * dayMs, [&](const SmsHistory& history) {
                                                 refusal = checkSmsLimits(history, context.smsLimits, now);
                                                 return refusal.has_value();
                                             }));
    if (!id) return Unexpected{std::move(*refusal)};
    return PendingText{*id, {phone, code, purpose}};
}

ApiResult<Ok> verifyCode(HandlerContext& context, const std::string& phone, const std::string& purpose,
                         const std::string& code) {
    auto stored = TRY(context.repository.latestCode(phone, purpose));
    // Codes that are expired or already at 5 attempts are refused before another try is counted.
    if (!stored || context.now() >= stored->expiresAt || stored->attempts >= maxCodeTries)
        return fail(ApiCode::codeExpired, "验证码已失效，请重新获取");
    // Counting the try before comparing keeps parallel guesses within the limit too.
    int tries = TRY(context.repository.addCodeAttempt(stored->id));
    // tries is the count after this increment. If two parallel guesses both passed the check above
    // at 4 attempts, the second gets 6 and is refused without comparing.
    if (tries > maxCodeTries) return fail(ApiCode::codeExpired, "验证码已失效，请重新获取");
    if (!constantTimeEquals(codeHash(stored->salt, phone, purpose, code), stored->codeHash)) {
        // The fifth wrong try reports that there were too many rather than a plain wrong code.
        if (tries >= maxCodeTries) return fail(ApiCode::codeExpired, "验证码错误次数过多，请重新获取");
        return fail(ApiCode::invalidCode, "验证码错误");
    }
    // When consumeCode answers false, the request is reported as an expired code.
    if (!TRY(context.repository.consumeCode(stored->id)))
        return fail(ApiCode::codeExpired, "验证码已失效，请重新获取");
    return Ok{};
}

} // namespace wt::service
