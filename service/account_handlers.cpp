/*
 * Request handlers for sign-in and the account. Each parses the body into a JSON object, checks
 * fields through phoneOf and codeOf, verifies SMS codes, and reads or changes the account through
 * context.repository. A refusal leaves at the first failing step as an Unexpected, while
 * repository failures pass through TRY and become refusals via ApiResult. Successful answers are
 * Envelopes built around accountJson.
 */
#include "service/account_handlers.hpp"

#include "service/avatar_image.hpp"
#include "service/input_rules.hpp"
#include "service/profile_handlers.hpp"
#include "service/session_auth.hpp"
#include "service/sms_codes.hpp"
#include "service/sync_handlers.hpp"
#include "service/wish_handlers.hpp"

namespace wt::service {
namespace {

// A missing, non-string or badly formed phone all give the same INVALID_PHONE refusal.
ApiResult<std::string> phoneOf(const Json& body) {
    auto found = body.find("phone");
    if (found == body.end() || !found->is_string() || !isPhoneNumber(found->get<std::string>()))
        return fail(ApiCode::invalidPhone, "请输入正确的手机号");
    return found->get<std::string>();
}

ApiResult<std::string> codeOf(const Json& body) {
    auto found = body.find("code");
    if (found == body.end() || !found->is_string() || !isSmsCode(found->get<std::string>()))
        return fail(ApiCode::invalidCode, "请输入 6 位验证码");
    return found->get<std::string>();
}

// A session that authenticates but whose account no longer exists answers UNAUTHORIZED, as an
// expired login would.
ApiResult<Account> existingAccount(HandlerContext& context, std::int64_t accountId) {
    auto account = TRY(context.repository.accountById(accountId));
    if (!account) return fail(ApiCode::unauthorized, "登录已过期");
    return std::move(*account);
}

} // namespace

Json accountJson(const HandlerContext& context, const Account& account) {
    Json data = Json::object();
    // The id is sent as a double because the JSON value holds numbers that way.
    data["id"] = static_cast<double>(account.id);
    data["nickname"] = account.nickname;
    // No avatar key gives an empty string rather than a missing member, so avatar_url is always
    // present.
    data["avatar_url"] =
        account.avatarKey.empty() ? std::string() : avatarUrl(context.publicOrigin, account.avatarKey);
    data["phone"] = account.phone;
    return data;
}

ApiResult<PendingText> prepareCodeText(HandlerContext& context, const ApiRequest& request) {
    auto body = parseObjectBody(request.body);
    if (!body) return Unexpected{body.error()};
    auto phone = phoneOf(*body);
    if (!phone) return Unexpected{phone.error()};
    std::string purpose = "login";
    // A missing or null purpose means login, and any other value than login or delete is refused.
    if (auto found = body->find("purpose"); found != body->end() && !found->is_null()) {
        if (!found->is_string() || (*found != "login" && *found != "delete"))
            return fail(ApiCode::invalidPurpose, "验证码用途无效");
        purpose = found->get<std::string>();
    }
    // A delete code is sent only to a signed-in caller, and only to the phone bound to that
    // account. Otherwise anyone could request deletion codes for any number.
    if (purpose == "delete") {
        auto accountId = authenticate(context, request);
        if (!accountId) return Unexpected{accountId.error()};
        auto account = existingAccount(context, *accountId);
        if (!account) return Unexpected{account.error()};
        if (account->phone != *phone) return fail(ApiCode::forbidden, "注销验证码只能发送至账号绑定的手机号");
    }
    return storeNewCode(context, *phone, purpose, request.clientAddress);
}

ApiOutcome loginSms(HandlerContext& context, const ApiRequest& request) {
    auto body = parseObjectBody(request.body);
    if (!body) return Unexpected{body.error()};
    auto phone = phoneOf(*body);
    if (!phone) return Unexpected{phone.error()};
    auto code = codeOf(*body);
    if (!code) return Unexpected{code.error()};
    // The code is verified before the account lookup, so a first successful login creates the
    // account and a failed one creates nothing.
    auto verified = verifyCode(context, *phone, "login", *code);
    if (!verified) return Unexpected{verified.error()};
    auto account = TRY(context.repository.findOrCreateAccount(*phone, context.now()));
    Json data = Json::object();
    data["token"] = TRY(openSession(context, account.id));
    data["user"] = accountJson(context, account);
    return Envelope{std::move(data)};
}

ApiOutcome getMe(HandlerContext& context, std::int64_t accountId) {
    auto account = existingAccount(context, accountId);
    if (!account) return Unexpected{account.error()};
    return Envelope{accountJson(context, *account)};
}

ApiOutcome revokeSessions(HandlerContext& context, const ApiRequest& request, std::int64_t accountId) {
    // The body is parsed only so that a non-object body is refused; its contents are unused.
    TRY(parseObjectBody(request.body));
    TRY(context.repository.revokeSessions(accountId));
    return Envelope{Json::object()};
}

ApiOutcome deleteAccount(HandlerContext& context, const ApiRequest& request, std::int64_t accountId) {
    auto body = parseObjectBody(request.body);
    if (!body) return Unexpected{body.error()};
    // confirm is compared as JSON, so a missing member, a non-string or any other text is refused.
    if (auto confirm = body->find("confirm"); confirm == body->end() || *confirm != "DELETE")
        return fail(ApiCode::confirmRequired, "请确认注销（confirm 须为 DELETE）");
    auto code = codeOf(*body);
    if (!code) return Unexpected{code.error()};
    auto account = existingAccount(context, accountId);
    if (!account) return Unexpected{account.error()};
    // The code is checked against the account's stored phone, not a phone from the body, and must
    // have been issued for purpose delete.
    auto verified = verifyCode(context, account->phone, "delete", *code);
    if (!verified) return Unexpected{verified.error()};
    TRY(context.repository.deleteAccount(accountId));
    return Envelope{Json::object()};
}

ApiOutcome exportAccount(HandlerContext& context, std::int64_t accountId) {
    auto account = existingAccount(context, accountId);
    if (!account) return Unexpected{account.error()};
    Json data = Json::object();
    Json profile = accountJson(context, *account);
    profile["createdAt"] = static_cast<double>(account->createdAt);
    data["account"] = std::move(profile);
    // Each session is exported with its creation time only.
    Json sessions = Json::array();
    for (const auto& session : TRY(context.repository.sessions(accountId))) {
        Json entry = Json::object();
        entry["createdAt"] = static_cast<double>(session.createdAt);
        sessions.push_back(std::move(entry));
    }
    data["sessions"] = std::move(sessions);
    data["settings"] = TRY(settingsExport(context, accountId));
    data["workLog"] = workLogJson(TRY(context.repository.allWorkDays(accountId)));
    data["wishes"] = wishListJson(TRY(context.repository.wishes(accountId)));
    data["avatar"] = TRY(avatarExport(context, *account));
    return Envelope{std::move(data)};
}

} // namespace wt::service
