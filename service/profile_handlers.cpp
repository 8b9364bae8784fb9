/*
 * Handlers for changing the nickname, uploading an avatar, serving an avatar by key and exporting
 * it as a data URL, all reading and writing through context.repository. putProfile and
 * uploadAvatar act on an accountId their caller already resolved. serveAvatar needs only the key
 * in the address, and a successful upload replaces the account's avatar under a new random key.
 */
#include "service/profile_handlers.hpp"

#include "service/account_handlers.hpp"
#include "service/avatar_image.hpp"
#include "service/crypto.hpp"
#include "service/input_rules.hpp"

namespace wt::service {

ApiOutcome putProfile(HandlerContext& context, const ApiRequest& request, std::int64_t accountId) {
    auto body = parseObjectBody(request.body);
    if (!body) return Unexpected{body.error()};
    auto nickname = body->find("nickname");
    if (nickname == body->end() || !nickname->is_string())
        return fail(ApiCode::invalidNickname, "昵称须为文字");
    auto text = nickname->get<std::string>();
    // Strips spaces, tabs, CR and LF from both ends: "  Ann \n" becomes "Ann". An all-blank value
    // becomes the empty string, and no minimum length is checked after that.
    auto first = text.find_first_not_of(" \t\r\n");
    text = first == std::string::npos ? std::string()
                                      : text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
    // Runs after trimming, so a NUL anywhere inside the kept text refuses the nickname.
    if (text.find('\0') != std::string::npos) return fail(ApiCode::invalidNickname, "昵称含有无效字符");
    // Counts UTF-16 code units, not bytes, against maxNicknameLength (20). A character outside the
    // BMP counts as two.
    if (utf16Length(text) > maxNicknameLength) return fail(ApiCode::invalidNickname, "昵称不能超过 20 个字");
    TRY(context.repository.setNickname(accountId, text));
    // Reads the account back so the reply shows the stored row. If the account is gone by then,
    // the caller is told unauthorized.
    auto account = TRY(context.repository.accountById(accountId));
    if (!account) return fail(ApiCode::unauthorized, "登录已过期");
    return Envelope{accountJson(context, *account)};
}

ApiOutcome uploadAvatar(HandlerContext& context, const ApiRequest& request, std::int64_t accountId) {
    auto body = parseObjectBody(request.body);
    if (!body) return Unexpected{body.error()};
    auto image = body->find("image");
    if (image == body->end() || !image->is_string())
        return fail(ApiCode::invalidImage, "头像须为 base64 编码的图片（data URL）");
    auto avatar = decodeAvatar(image->get<std::string>());
    if (!avatar) return Unexpected{avatar.error()};
    // A fresh key per upload gives the new picture a new address, so no cache shows the old one.
    auto key = randomHex(16);
    // The decoded bytes are moved into the record, so `avatar` is not read again after this call.
    TRY(context.repository.setAvatar(accountId, key, {avatar->contentType, std::move(avatar->bytes)}));
    Json data = Json::object();
    data["avatar_url"] = avatarUrl(context.publicOrigin, key);
    return Envelope{std::move(data)};
}

ApiReply serveAvatar(HandlerContext& context, const std::string& key) {
    // A key that is not valid UTF-8 gets the same not-found answer without any database query.
    if (!isUtf8(key)) return errorReply({ApiCode::notFound, "头像不存在"});
    auto found = context.repository.avatarByKey(key);
    // A database failure is mapped to its API error. A key with no row falls to the next line and
    // answers not-found.
    if (!found) return errorReply(apiErrorOf(found.error()));
    if (!*found) return errorReply({ApiCode::notFound, "头像不存在"});
    auto avatar = context.avatars.share(key, std::move(**found));
    ApiReply reply;
    reply.contentType = avatar->contentType;
    // Aliasing constructor: the body points at the bytes but shares ownership of the whole shared
    // record, so the bytes live as long as the reply.
    reply.body = std::shared_ptr<const std::string>(avatar, &avatar->bytes);
    reply.headers = {{"X-Content-Type-Options", "nosniff"},
                     {"Cache-Control", "public, max-age=31536000, immutable"}};
    return reply;
}

Result<Json> avatarExport(HandlerContext& context, const Account& account) {
    // No key means no query. A key whose row has disappeared also exports null.
    if (account.avatarKey.empty()) return Json(nullptr);
    auto avatar = TRY(context.repository.avatarByKey(account.avatarKey));
    if (!avatar) return Json(nullptr);
    Json entry = Json::object();
    entry["contentType"] = avatar->contentType;
    entry["image"] = "data:" + avatar->contentType + ";base64," + encodeBase64(avatar->bytes);
    return entry;
}

} // namespace wt::service
