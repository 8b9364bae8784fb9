#pragma once
// The bridge's message protocol: JSON-RPC 2.0 requests and answers, and pushes as notifications
// whose method is the event name. Both transports carry exactly these texts. An error answer's
// `code` is the wire name of an ErrorCode ("INVALID_ARGUMENT"), not JSON-RPC's integers: one error
// model from the store to the interface.

#include "base/json.hpp"
#include "base/result.hpp"

#include <string>
#include <string_view>

namespace wt {

using RpcResult = Result<Json>;

// Faults of the protocol itself, as opposed to a method's own refusals.
enum class ProtocolFault {
    unparsable,        // the text is not JSON
    notARequest,       // JSON, but no JSON-RPC 2.0 request
    unknownMethod,     // no method of that name
    paramsNotAnObject, // params is neither absent, null nor an object
    methodThrew,       // the method raised an exception: a bug
};

// The one mapping of protocol faults into the program's codes: unknownMethod is NOT_FOUND,
// methodThrew INTERNAL, every other INVALID_ARGUMENT. `detail` is the method name for
// unknownMethod and the exception's text for methodThrew.
Error protocolError(ProtocolFault fault, std::string_view detail = {});

// {"jsonrpc":"2.0","id":id,"result":...} or
// {"jsonrpc":"2.0","id":id,"error":{"code":"NOT_FOUND","message":...}}
std::string rpcAnswerText(const Json& id, const RpcResult& result);
// {"jsonrpc":"2.0","method":event,"params":payload}
std::string rpcPushText(std::string_view event, const Json& payload);

} // namespace wt
