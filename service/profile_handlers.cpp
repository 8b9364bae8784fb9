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
        return fail(ErrorCode::InvalidNickname, "昵称须为文字");
    auto text = nickname->get<std::string>();
    auto first = text.find_first_not_of(" \t\r\n");
    text = first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
    if (text.find('\0') != std::string::npos) return fail(ErrorCode::InvalidNickname, "昵称含有无效字符");
    if (utf16Length(text) > kMaxNicknameLength) return fail(ErrorCode::InvalidNickname, "昵称不能超过 20 个字");
    context.repository.setNickname(accountId, text);
    auto account = context.repository.accountById(accountId);
    if (!account) return fail(ErrorCode::Unauthorized, "登录已过期");
    return Envelope{accountJson(context, *account)};
}

ApiOutcome uploadAvatar(HandlerContext& context, const ApiRequest& request, std::int64_t accountId) {
    auto body = parseObjectBody(request.body);
    if (!body) return Unexpected{body.error()};
    auto image = body->find("image");
    if (image == body->end() || !image->is_string())
        return fail(ErrorCode::InvalidImage, "头像须为 base64 编码的图片（data URL）");
    auto avatar = decodeAvatar(image->get<std::string>());
    if (!avatar) return Unexpected{avatar.error()};
    // A fresh key per upload gives the new picture a new address, so no cache shows the old one.
    auto key = randomHex(16);
    context.repository.setAvatar(accountId, key, {avatar->contentType, std::move(avatar->bytes)});
    Json data = Json::object();
    data["avatar_url"] = avatarUrl(context.publicOrigin, key);
    return Envelope{std::move(data)};
}

ApiReply serveAvatar(HandlerContext& context, const std::string& key) {
    auto avatar = isUtf8(key) ? context.repository.avatarByKey(key) : std::nullopt;
    if (!avatar) return errorReply({ErrorCode::NotFound, "头像不存在"});
    ApiReply reply;
    reply.contentType = avatar->contentType;
    reply.body = std::move(avatar->bytes);
    reply.headers = {{"X-Content-Type-Options", "nosniff"},
                     {"Cache-Control", "public, max-age=31536000, immutable"}};
    return reply;
}

Json avatarExport(HandlerContext& context, const Account& account) {
    if (account.avatarKey.empty()) return nullptr;
    auto avatar = context.repository.avatarByKey(account.avatarKey);
    if (!avatar) return nullptr;
    Json entry = Json::object();
    entry["contentType"] = avatar->contentType;
    entry["image"] = "data:" + avatar->contentType + ";base64," + encodeBase64(avatar->bytes);
    return entry;
}

} // namespace wt::service
