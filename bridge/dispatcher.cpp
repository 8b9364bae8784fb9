/*
 * Keeps a map from names to methods and turns one JSON-RPC request text into one answer text.
 * handle checks the envelope, turns params into an object, looks the method up, awaits it and
 * serialises the result. addSync wraps plain methods as coroutines, so every entry has the same
 * awaitable shape.
 */
#include "bridge/dispatcher.hpp"

#include <exception>
#include <utility>

namespace wt {

namespace asio = boost::asio;

void Dispatcher::add(std::string name, Method method) {
    // Registering a name a second time replaces the earlier method.
    m_methods.insert_or_assign(std::move(name), std::move(method));
}

void Dispatcher::addSync(std::string name, SyncMethod method) {
    add(std::move(name), [method = std::move(method)](const Json& params) -> asio::awaitable<RpcResult> {
        co_return method(params);
    });
}

bool Dispatcher::has(std::string_view name) const { return m_methods.find(name) != m_methods.end(); }

asio::awaitable<std::string> Dispatcher::handle(std::string requestText) {
    auto request = parseJson(requestText);
    // Unparsable text has no readable id, so its error answer carries a null id.
    if (!request) co_return rpcAnswerText(nullptr, Unexpected{protocolError(ProtocolFault::unparsable)});
    if (!request->is_object() || request->value("jsonrpc", Json()) != "2.0" || !request->contains("method") ||
        !(*request)["method"].is_string()) {
        // When the request is an object, its id is echoed back, even though the envelope is
        // otherwise wrong.
        co_return rpcAnswerText(request->is_object() ? request->value("id", Json()) : Json(),
                                Unexpected{protocolError(ProtocolFault::notARequest)});
    }
    // Only a missing id makes a notification; an explicit null id still gets an answer. A
    // notification is still run, but its answer is dropped.
    const bool isNotification = !request->contains("id");
    const Json id = request->value("id", Json());
    const std::string name = (*request)["method"].get<std::string>();
    Json params = request->value("params", Json::object());
    // Absent and null params both become an empty object, so methods always receive an object.
    if (params.is_null()) params = Json::object();

    // The result starts as unknownMethod and is replaced only when params are an object and the
    // name is found.
    RpcResult result = Unexpected{protocolError(ProtocolFault::unknownMethod, name)};
    if (!params.is_object()) {
        result = Unexpected{protocolError(ProtocolFault::paramsNotAnObject)};
    } else if (auto it = m_methods.find(name); it != m_methods.end()) {
        // A method that throws is a bug; the caller still gets an answer instead of a hang.
        try {
            result = co_await it->second(params);
        } catch (const std::exception& error) {
            result = Unexpected{protocolError(ProtocolFault::methodThrew, error.what())};
        }
    }
    if (isNotification) co_return std::string();
    co_return rpcAnswerText(id, result);
}

} // namespace wt
