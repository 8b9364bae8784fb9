#pragma once
// The bridge's message protocol: JSON-RPC 2.0 requests and answers, and pushes as notifications
// whose method is the event name. Both transports carry exactly these texts.

#include "base/json.hpp"
#include "base/result.hpp"

#include <string>
#include <string_view>

namespace wt {

enum class RpcCode {
    parseError = -32700,
    invalidRequest = -32600,
    methodNotFound = -32601,
    invalidParams = -32602,
    internalError = -32603,
    // The core refused the call; the message is the text for the user.
    refused = -32000,
};

using RpcError = CodedError<RpcCode>;
using RpcResult = Result<Json, RpcError>;

inline Unexpected<RpcError> rpcFailure(RpcCode code, std::string message) {
    return Unexpected{RpcError{code, std::move(message)}};
}

std::string rpcAnswerText(const Json& id, const RpcResult& result);
std::string rpcPushText(std::string_view event, const Json& payload);

} // namespace wt
