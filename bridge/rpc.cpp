/*
 * Builds the protocol's texts. protocolError maps a protocol fault to an Error, and the two text
 * builders wrap a method's result or a push in JSON-RPC 2.0 envelopes, which toJsonText
 * serializes.
 */
#include "bridge/rpc.hpp"

namespace wt {

Error protocolError(ProtocolFault fault, std::string_view detail) {
    switch (fault) {
    case ProtocolFault::unparsable: return {ErrorCode::invalidArgument, "parse error"};
    case ProtocolFault::notARequest: return {ErrorCode::invalidArgument, "invalid request"};
    case ProtocolFault::unknownMethod:
        return {ErrorCode::notFound, "method not found: " + std::string(detail)};
    case ProtocolFault::paramsNotAnObject: return {ErrorCode::invalidArgument, "params must be an object"};
    case ProtocolFault::methodThrew: return {ErrorCode::internal, std::string(detail)};
    }
    // Reached only for a value outside the enumerators, e.g. a cast integer. It falls back to
    // INTERNAL and carries the detail as the message.
    return {ErrorCode::internal, std::string(detail)};
}

std::string rpcAnswerText(const Json& id, const RpcResult& result) {
    Json answer = Json::object();
    answer["jsonrpc"] = "2.0";
    answer["id"] = id;
    // A success carries only result and a failure only error, whose code is the wire name of the
    // ErrorCode.
    if (result) {
        answer["result"] = result.value();
    } else {
        answer["error"] = Json{{"code", std::string(errorCodeName(result.error().code))},
                               {"message", result.error().message}};
    }
    return toJsonText(answer);
}

std::string rpcPushText(std::string_view event, const Json& payload) {
    Json note = Json::object();
    note["jsonrpc"] = "2.0";
    note["method"] = std::string(event);
    note["params"] = payload;
    return toJsonText(note);
}

} // namespace wt
