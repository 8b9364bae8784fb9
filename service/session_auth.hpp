#pragma once
// Bearer tokens: issuing one for an account and finding the account a request's token belongs to.
// Only SHA-256 hashes of tokens reach the database.

#include "service/api_message.hpp"
#include "service/handler_context.hpp"

#include <cstdint>
#include <string>

namespace wt::service {

// A new session for the account; answers the token, which exists nowhere else afterwards.
Result<std::string> openSession(HandlerContext& context, std::int64_t accountId);

// The account of the request's "Authorization: Bearer ..." token; UNAUTHORIZED when the header is
// missing or the token is unknown or revoked.
ApiResult<std::int64_t> authenticate(HandlerContext& context, const ApiRequest& request);

} // namespace wt::service
