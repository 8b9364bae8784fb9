#pragma once
// Sign-in and the account itself: codes, login, the profile read, revoking sessions, deletion and
// the export of everything held for the account.

#include "service/api_message.hpp"
#include "service/handler_context.hpp"
#include "service/sms_codes.hpp"

#include <cstdint>

namespace wt::service {

// The checks and the stored code of POST /api/sms/send; the text goes out afterwards (SmsDispatch).
ApiResult<PendingText> prepareCodeText(HandlerContext& context, const ApiRequest& request);
ApiOutcome loginSms(HandlerContext& context, const ApiRequest& request);
ApiOutcome getMe(HandlerContext& context, std::int64_t accountId);
ApiOutcome revokeSessions(HandlerContext& context, const ApiRequest& request, std::int64_t accountId);
ApiOutcome deleteAccount(HandlerContext& context, const ApiRequest& request, std::int64_t accountId);
ApiOutcome exportAccount(HandlerContext& context, std::int64_t accountId);

// `id`, `nickname`, `avatar_url`, `phone`, as `me` answers them.
Json accountJson(const HandlerContext& context, const Account& account);

} // namespace wt::service
