/*
 * Forwards the core's native requests to the open page as pushed events. Messages and downloads
 * are sent without waiting. A confirmation waits on a timer that never expires until dialog.answer
 * cancels it with the page's answer. An increasing id, kept in m_pending, links each pushed
 * confirm event to its answer.
 */
#include "host/browser_native_services.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace wt {

namespace asio = boost::asio;

BrowserNativeServices::BrowserNativeServices(asio::io_context& context, BrowserServer& server)
    : m_context(context), m_server(server) {}

void BrowserNativeServices::addAnswerMethod(Dispatcher& dispatcher) {
    dispatcher.addSync("dialog.answer", [this](const Json& params) -> RpcResult {
        // value("id", Json()) yields null when the key is absent, so a missing id fails the number
        // test.
        if (!params.is_object() || !params.value("id", Json()).is_number()) {
            return failure(ErrorCode::invalidArgument, "id must be a number");
        }
        auto it = m_pending.find(params["id"].get<std::int64_t>());
        if (it == m_pending.end()) return failure(ErrorCode::notFound, "no such confirmation");
        // Only a literal true counts as OK; a missing ok or any other value is a Cancel.
        it->second.ok = params.value("ok", Json(false)) == Json(true);
        it->second.signal->cancel();
        return Json(nullptr);
    });
}

void BrowserNativeServices::message(std::string text) {
    m_server.push("message", Json{{"text", std::move(text)}});
}

asio::awaitable<bool> BrowserNativeServices::confirm(std::string text) {
    // Nobody can answer without an open page: a confirmation nobody saw is a Cancel.
    if (!m_server.hasListeners()) co_return false;
    const std::int64_t id = m_nextId++;
    // Expiry at time_point::max means the wait ends only through cancel, from dialog.answer or
    // from the context shutting down.
    auto signal = std::make_shared<asio::steady_timer>(m_context, asio::steady_timer::time_point::max());
    m_pending.emplace(id, Pending{signal, false});
    m_server.push("confirm", Json{{"id", id}, {"text", std::move(text)}});
    co_await signal->async_wait(asio::as_tuple(asio::use_awaitable));
    const bool ok = m_pending[id].ok;
    m_pending.erase(id);
    co_return ok;
}

asio::awaitable<Result<SaveOutcome>> BrowserNativeServices::saveTextFile(SaveFileRequest request) {
    // Extension "json" gets application/json; anything else is sent as UTF-8 text.
    const char* type = request.extension == "json" ? "application/json" : "text/plain;charset=utf-8";
    m_server.push("download", Json{{"name", request.defaultName}, {"type", type}, {"text", request.text}});
    co_return SaveOutcome::download;
}

} // namespace wt
