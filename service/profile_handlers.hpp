#pragma once
// Nickname and avatar: writing them, and serving avatar images under the service's own origin.

#include "service/api_message.hpp"
#include "service/handler_context.hpp"

#include <cstdint>
#include <string>

namespace wt::service {

inline constexpr std::size_t maxNicknameLength = 20;

ApiOutcome putProfile(HandlerContext& context, const ApiRequest& request, std::int64_t accountId);
ApiOutcome uploadAvatar(HandlerContext& context, const ApiRequest& request, std::int64_t accountId);
// The image itself, not an envelope; anyone holding the address may load it, as an <img> does.
ApiReply serveAvatar(HandlerContext& context, const std::string& key);

// The account's avatar as a data URL with its type, or null.
Result<Json> avatarExport(HandlerContext& context, const Account& account);

} // namespace wt::service
