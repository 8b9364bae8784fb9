#include "bridge/rpc.hpp"

namespace wt {

std::string rpcAnswerText(const Json& id, const RpcResult& result) {
    Json answer = Json::object();
    answer["jsonrpc"] = "2.0";
    answer["id"] = id;
    if (result) {
        answer["result"] = result.value();
    } else {
        answer["error"] = Json{{"code", static_cast<int>(result.error().code)}, {"message", result.error().message}};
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
