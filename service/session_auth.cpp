#include "service/session_auth.hpp"

#include "service/crypto.hpp"

#include <strings.h>

namespace wt::service {

std::string openSession(HandlerContext& context, std::int64_t accountId) {
    auto token = newToken();
    context.repository.addSession(accountId, sha256Hex(token), context.now());
    return token;
}

ServiceResult<std::int64_t> authenticate(HandlerContext& context, const ApiRequest& request) {
    constexpr std::string_view kScheme = "Bearer ";
    const auto& header = request.authorization;
    if (header.size() <= kScheme.size() || strncasecmp(header.c_str(), kScheme.data(), kScheme.size()) != 0)
        return fail(ErrorCode::Unauthorized, "请先登录");
    auto account = context.repository.accountOfSession(sha256Hex(header.substr(kScheme.size())));
    if (!account) return fail(ErrorCode::Unauthorized, "登录已过期");
    return *account;
}

} // namespace wt::service
