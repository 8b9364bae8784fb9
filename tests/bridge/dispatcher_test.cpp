/*
 * Checks the dispatcher's JSON-RPC framing on its own, with no session. answerTo runs one handle
 * coroutine to the end and returns its text. A table pairs each request text with the exact answer
 * text expected, covering results, refusals, unknown methods, bad params, thrown exceptions,
 * malformed requests and notifications.
 */
#include "bridge/dispatcher.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>

#include <gtest/gtest.h>

#include <stdexcept>

namespace wt {
namespace {

std::string answerTo(Dispatcher& dispatcher, std::string request) {
    boost::asio::io_context context;
    // The placeholder survives only if the completion handler never ran. A dropped coroutine
    // therefore shows up in the comparison instead of looking like the empty answer a notification
    // properly gets.
    std::string answer = "<no answer>";
    boost::asio::co_spawn(context, dispatcher.handle(std::move(request)),
                          [&](std::exception_ptr failure, std::string text) {
                              // ASSERT inside the lambda returns only from the lambda, but the
                              // failure is still recorded against the test.
                              ASSERT_FALSE(failure);
                              answer = std::move(text);
                          });
    context.run();
    return answer;
}

TEST(Dispatcher, AnswersJsonRpc) {
    Dispatcher dispatcher;
    dispatcher.addSync("echo", [](const Json& params) -> RpcResult { return params; });
    dispatcher.addSync("refuse", [](const Json&) -> RpcResult {
        return failure(ErrorCode::invalidArgument, "发薪日须为1到31日");
    });
    // A thrown exception is answered as an INTERNAL error carrying the exception's what() text.
    dispatcher.addSync("throw", [](const Json&) -> RpcResult { throw std::logic_error("broken"); });

    // Missing or null params reach the handler as an empty object, while a number or an array is
    // refused. A request with no readable id (an array body, truncated text) is answered with id
    // null, and a request missing "jsonrpc" is invalid even though it has an id.
    const std::pair<std::string, std::string> cases[] = {
        {R"({"jsonrpc":"2.0","id":1,"method":"echo","params":{"a":[1,"x"]}})",
         R"({"jsonrpc":"2.0","id":1,"result":{"a":[1,"x"]}})"},
        {R"({"jsonrpc":"2.0","id":"k","method":"echo"})", R"({"jsonrpc":"2.0","id":"k","result":{}})"},
        {R"({"jsonrpc":"2.0","id":2,"method":"refuse"})",
         R"({"jsonrpc":"2.0","id":2,"error":{"code":"INVALID_ARGUMENT","message":"发薪日须为1到31日"}})"},
        {R"({"jsonrpc":"2.0","id":3,"method":"nope"})",
         R"({"jsonrpc":"2.0","id":3,"error":{"code":"NOT_FOUND","message":"method not found: nope"}})"},
        {R"({"jsonrpc":"2.0","id":4,"method":"echo","params":5})",
         R"({"jsonrpc":"2.0","id":4,"error":{"code":"INVALID_ARGUMENT","message":"params must be an object"}})"},
        {R"({"jsonrpc":"2.0","id":8,"method":"echo","params":[1]})",
         R"({"jsonrpc":"2.0","id":8,"error":{"code":"INVALID_ARGUMENT","message":"params must be an object"}})"},
        {R"({"jsonrpc":"2.0","id":9,"method":"echo","params":null})",
         R"({"jsonrpc":"2.0","id":9,"result":{}})"},
        {R"({"jsonrpc":"2.0","id":5,"method":"throw"})",
         R"({"jsonrpc":"2.0","id":5,"error":{"code":"INTERNAL","message":"broken"}})"},
        {R"({"id":6,"method":"echo"})",
         R"({"jsonrpc":"2.0","id":6,"error":{"code":"INVALID_ARGUMENT","message":"invalid request"}})"},
        {R"([1,2])",
         R"({"jsonrpc":"2.0","id":null,"error":{"code":"INVALID_ARGUMENT","message":"invalid request"}})"},
        {R"({"jsonrpc":"2.0","id":7,"method":)",
         R"({"jsonrpc":"2.0","id":null,"error":{"code":"INVALID_ARGUMENT","message":"parse error"}})"},
        // A notification (no id) runs but gets no answer.
        {R"({"jsonrpc":"2.0","method":"echo"})", ""},
    };
    for (const auto& [request, answer] : cases) {
        SCOPED_TRACE(request);
        // The same dispatcher serves every case, so registered handlers keep no per-request state
        // between them.
        EXPECT_EQ(answerTo(dispatcher, request), answer);
    }
}

} // namespace
} // namespace wt
