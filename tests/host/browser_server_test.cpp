/*
 * Tests a BrowserServer on an OS-chosen port by sending hand-written HTTP to it over raw TCP, all
 * on one io_context. The stop test holds an event stream, a call the dispatcher never finishes and
 * an idle connection open, then checks that stop closes all three without a reply. getAll serves
 * the file tests: it opens one connection per target in order, reads a single response with Beast,
 * then stops the server. Each run is bounded to 20 seconds with run_for. The last test binds a
 * second server to a port the first one already holds.
 */
#include "host/browser_server.hpp"
#include "tests/host/worker_pictures.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <type_traits>
#include <vector>

namespace wt {
namespace {

namespace asio = boost::asio;
using asio::ip::tcp;

// Passed to the server as its secret and sent back as the s query parameter on /events and as the
// X-Wagetick-Secret header on /rpc.
const std::string secret(64, 'a');

// Connects to the loopback address on the calling coroutine's executor. With use_awaitable, a
// refused connection throws out of the coroutine.
asio::awaitable<tcp::socket> connectTo(std::uint16_t port) {
    tcp::socket socket(co_await asio::this_coro::executor);
    co_await socket.async_connect({asio::ip::make_address_v4("127.0.0.1"), port}, asio::use_awaitable);
    co_return socket;
}

// A complete Host header line, CRLF included, for requests written by hand.
std::string host(std::uint16_t port) { return "Host: 127.0.0.1:" + std::to_string(port) + "\r\n"; }

// Reads until the server closes the connection; answers what came before.
asio::awaitable<std::string> readToEnd(tcp::socket& socket) {
    std::string text;
    char chunk[4096];
    for (;;) {
        auto [error, size] =
            co_await socket.async_read_some(asio::buffer(chunk), asio::as_tuple(asio::use_awaitable));
        text.append(chunk, size);
        // The bytes are appended before the error check, so data that arrives together with
        // end-of-file is kept. Any error ends the read, so a clean close and a reset give the same
        // result.
        if (error) co_return text;
    }
}

// Opens three kinds of connection to the server, awaits stop, then requires that none of them
// received a single further byte.
TEST(BrowserServer, StopEndsEveryConnectionAndWaitsForThem) {
    asio::io_context context;
    Dispatcher dispatcher;
    // A call that waits until it is cancelled, like a confirmation nobody answers.
    asio::steady_timer callEntered(context, asio::steady_timer::time_point::max());
    using Answer = std::invoke_result_t<Dispatcher::Method, const Json&>;
    // Cancelling callEntered tells the client coroutine that the call has reached the dispatcher.
    // The handler then waits on a timer set to the maximum time point, which only cancellation can
    // end.
    dispatcher.add("test.wait", [&](const Json&) -> Answer {
        callEntered.cancel();
        asio::steady_timer never(co_await asio::this_coro::executor, asio::steady_timer::time_point::max());
        co_await never.async_wait(asio::as_tuple(asio::use_awaitable));
        co_return Json(nullptr);
    });
    // Port 0 lets the OS pick a free port; start answers the bound port or an error.
    BrowserServer server(context, dispatcher, BrowserServerOptions{0, secret, "default-src 'self'"});
    auto port = server.start();
    ASSERT_TRUE(port.hasValue()) << port.error().message;

    bool stopped = false;
    std::string eventsSeen;
    std::string callSeen;
    asio::co_spawn(
        context,
        [&]() -> asio::awaitable<void> {
            auto events = co_await connectTo(*port);
            std::string subscribe = "GET /events?s=" + secret + " HTTP/1.1\r\n" + host(*port) + "\r\n";
            co_await asio::async_write(events, asio::buffer(subscribe), asio::use_awaitable);
            std::string head;
            // Waits for the server's ": connected" comment frame, so the stream is registered
            // before stop runs. The head read here is discarded, which is why eventsSeen must be
            // empty later.
            co_await asio::async_read_until(events, asio::dynamic_buffer(head), ": connected\n\n",
                                            asio::use_awaitable);

            auto call = co_await connectTo(*port);
            std::string body = R"({"jsonrpc":"2.0","id":1,"method":"test.wait"})";
            std::string request =
                "POST /rpc HTTP/1.1\r\n" + host(*port) + "X-Wagetick-Secret: " + secret +
                "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                "\r\n\r\n" + body;
            co_await asio::async_write(call, asio::buffer(request), asio::use_awaitable);
            // The timer is set to the maximum time point, so this resumes only once the handler
            // cancels it. as_tuple turns the resulting operation_aborted into a value instead of
            // an exception.
            co_await callEntered.async_wait(asio::as_tuple(asio::use_awaitable));

            // A connection that never sends a request, to check that stop also closes connections
            // still waiting for their first bytes.
            auto idle = co_await connectTo(*port);

            EXPECT_GE(server.runningTasks(), 3u); // the accept loop, the stream, the call
            co_await server.stop();
            stopped = true;
            // Once stop has been awaited, none of the server's tasks may still be running.
            EXPECT_EQ(server.runningTasks(), 0u);
            eventsSeen = co_await readToEnd(events);
            callSeen = co_await readToEnd(call);
            EXPECT_EQ(co_await readToEnd(idle), "");
        },
        [](std::exception_ptr failure) {
            // Rethrows so that a failure inside the coroutine propagates out of run_for and fails
            // the test.
            if (failure) std::rethrow_exception(failure);
        });
    // A bound on the run, so a stop that hangs fails here instead of hanging the suite.
    context.run_for(std::chrono::seconds(20));
    // Stays false if the coroutine threw or the 20-second bound ran out before stop finished.
    EXPECT_TRUE(stopped);
    EXPECT_EQ(eventsSeen, "");
    EXPECT_EQ(callSeen, "");
}

namespace http = boost::beast::http;

// GETs each target on its own connection, in order; answers the responses.
std::vector<http::response<http::string_body>> getAll(std::vector<std::string> targets) {
    asio::io_context context;
    Dispatcher dispatcher;
    BrowserServer server(context, dispatcher, BrowserServerOptions{0, secret, "default-src 'self'"});
    auto port = server.start();
    EXPECT_TRUE(port.hasValue());
    std::vector<http::response<http::string_body>> responses;
    asio::co_spawn(
        context,
        [&]() -> asio::awaitable<void> {
            for (const auto& target : targets) {
                auto socket = co_await connectTo(*port);
                // Written by hand: a target with raw UTF-8 goes out exactly as given.
                std::string request =
                    "GET " + target + " HTTP/1.1\r\n" + host(*port) + "Connection: close\r\n\r\n";
                co_await asio::async_write(socket, asio::buffer(request), asio::use_awaitable);
                boost::beast::flat_buffer buffer;
                http::response<http::string_body> response;
                // Reads one complete response, status line, headers and body, into response.
                co_await http::async_read(socket, buffer, response, asio::use_awaitable);
                responses.push_back(std::move(response));
            }
            // Stopping the server ends its tasks, so run_for can return before its 20-second
            // bound.
            co_await server.stop();
        },
        [](std::exception_ptr failure) {
            if (failure) std::rethrow_exception(failure);
        });
    context.run_for(std::chrono::seconds(20));
    return responses;
}

TEST(BrowserServer, ServesAPictureOfEveryTradeByEncodedAndPlainName) {
    const auto pictures = onePictureOfEveryTrade();
    // Each picture adds two targets, its percent-encoded path and then its plain path, so response
    // i belongs to pictures[i / 2]. For example, i = 3 is the plain path of the second picture.
    EXPECT_EQ(pictures.size(), 6u);
    std::vector<std::string> targets;
    for (const auto& picture : pictures) {
        targets.push_back(percentEncoded(picture.path));
        targets.push_back(picture.path);
    }
    auto responses = getAll(targets);
    ASSERT_EQ(responses.size(), targets.size());
    for (std::size_t i = 0; i < targets.size(); ++i) {
        SCOPED_TRACE(targets[i]);
        EXPECT_EQ(responses[i].result(), http::status::ok);
        EXPECT_EQ(responses[i][http::field::content_type], "image/webp");
        // Compared with == inside EXPECT_TRUE, so a mismatch reports false instead of printing
        // both image bodies.
        EXPECT_TRUE(responses[i].body() == fileBytes(pictures[i / 2].file));
    }
}

TEST(BrowserServer, RefusesEncodedDotSegmentsSlashesAndNul) {
    // /index.html is the control and answers 200. Dot segments (encoded or raw), an encoded slash
    // and an encoded NUL answer 400 before any lookup. A well-formed name with no file behind it
    // answers 404.
    const std::pair<std::string, http::status> cases[] = {
        {"/index.html", http::status::ok},
        {"/assets/%2E%2E/index.html", http::status::bad_request},
        {"/assets/../index.html", http::status::bad_request},
        {"/assets%2Fstartup.js", http::status::bad_request},
        {"/index.html%00.webp", http::status::bad_request},
        {"/no-such-file.js", http::status::not_found},
    };
    std::vector<std::string> targets;
    for (const auto& [target, _] : cases) targets.push_back(target);
    auto responses = getAll(targets);
    ASSERT_EQ(responses.size(), targets.size());
    for (std::size_t i = 0; i < targets.size(); ++i) {
        SCOPED_TRACE(targets[i]);
        EXPECT_EQ(responses[i].result(), cases[i].second);
    }
}

TEST(BrowserServer, ServesTheAppIconAsThePageIcon) {
    // WAGETICK_ICONS_DIR is set at build time and names the folder holding the app's icon files.
    const std::string icons = WAGETICK_ICONS_DIR;
    const struct {
        std::string target;
        std::string type;
        std::string file;
    } cases[] = {
        {"/favicon.ico", "image/x-icon", icons + "/icon.ico"},
        {"/favicon.png", "image/png", icons + "/128x128.png"},
    };
    std::vector<std::string> targets;
    for (const auto& c : cases) targets.push_back(c.target);
    auto responses = getAll(targets);
    ASSERT_EQ(responses.size(), targets.size());
    for (std::size_t i = 0; i < targets.size(); ++i) {
        SCOPED_TRACE(targets[i]);
        EXPECT_EQ(responses[i].result(), http::status::ok);
        EXPECT_EQ(responses[i][http::field::content_type], cases[i].type);
        const std::string expected = fileBytes(cases[i].file);
        // Guards against an empty expected file, which would let an empty response body pass the
        // comparison.
        ASSERT_FALSE(expected.empty());
        EXPECT_TRUE(responses[i].body() == expected);
    }
}

TEST(BrowserServer, APortInUseIsUnavailable) {
    asio::io_context context;
    Dispatcher dispatcher;
    BrowserServer first(context, dispatcher, BrowserServerOptions{0, secret, ""});
    auto port = first.start();
    ASSERT_TRUE(port.hasValue());
    // The first server still holds the port here, so the second bind must fail with unavailable,
    // and its message must name the port.
    BrowserServer second(context, dispatcher, BrowserServerOptions{*port, secret, ""});
    auto refused = second.start();
    ASSERT_FALSE(refused.hasValue());
    EXPECT_EQ(refused.error().code, ErrorCode::unavailable);
    EXPECT_NE(refused.error().message.find(std::to_string(*port)), std::string::npos)
        << refused.error().message;
}

} // namespace
} // namespace wt
