/*
 * Issues and checks bearer tokens. Both paths hash with sha256Hex, so the hash that authenticate
 * looks up matches the one openSession stored, and the raw token only ever goes back to the
 * caller.
 */
#include "service/session_auth.hpp"

#include "service/crypto.hpp"

#include <strings.h>

namespace wt::service {

Result<std::string> openSession(HandlerContext& context, std::int64_t accountId) {
    auto token = newToken();
    TRY(context.repository.addSession(accountId, sha256Hex(token), context.now()));
    return token;
}

ApiResult<std::int64_t> authenticate(HandlerContext& context, const ApiRequest& request) {
    constexpr std::string_view scheme = "Bearer ";
    const auto& header = request.authorization;
    // The scheme matches in any letter case, and a header of exactly "Bearer " with no token is
    // refused by the <= test.
    if (header.size() <= scheme.size() || strncasecmp(header.c_str(), scheme.data(), scheme.size()) != 0)
        return fail(ApiCode::unauthorized, "请先登录");
    auto account = TRY(context.repository.accountOfSession(sha256Hex(header.substr(scheme.size()))));
    if (!account) return fail(ApiCode::unauthorized, "登录已过期");
    return *account;
}

} // namespace wt::service
