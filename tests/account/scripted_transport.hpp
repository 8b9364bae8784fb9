#pragma once
// A transport that records every exchange and answers from a script: a status and body, a
// failure, or no answer at all (it waits until cancelled). It may run a step before answering, to
// change the world while the request is "under way".

#include "account/service_transport.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <deque>
#include <functional>

namespace wt::testing {

struct ScriptedAnswer {
    enum class Kind { answer, fail, hang };
    ScriptedAnswer() = default;
    ScriptedAnswer(Kind k, int s = 200, std::string b = {}, std::function<void()> m = {})
        : kind(k), status(s), body(std::move(b)), meanwhile(std::move(m)) {}
    Kind kind = Kind::answer;
    int status = 200;
    std::string body;
    std::function<void()> meanwhile;
};

class ScriptedTransport final : public ServiceTransport {
  public:
    boost::asio::awaitable<Result<HttpAnswer>> exchange(HttpExchange request) override {
        sent.push_back(request);
        ScriptedAnswer next = script.empty() ? ScriptedAnswer{} : script.front();
        if (!script.empty()) script.pop_front();
        if (next.meanwhile) next.meanwhile();
        if (next.kind == ScriptedAnswer::Kind::hang) {
            boost::asio::steady_timer never(co_await boost::asio::this_coro::executor,
                                            boost::asio::steady_timer::time_point::max());
            co_await never.async_wait(boost::asio::as_tuple(boost::asio::use_awaitable));
        }
        if (next.kind != ScriptedAnswer::Kind::answer)
            co_return failure(ErrorCode::unavailable, "connection refused");
        co_return HttpAnswer{next.status, next.body};
    }

    std::deque<ScriptedAnswer> script;
    std::vector<HttpExchange> sent;
};

} // namespace wt::testing
