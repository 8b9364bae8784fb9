// The real transport against a loopback server that misbehaves on purpose: answers cut off
// mid-body, error pages, answers that never come.

#include "account/beast_transport.hpp"
#include "account/service_client.hpp"
#include "store/local_store.hpp"
#include "tests/account/run_coroutine.hpp"
#include "tests/support/temp_folder.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>

#include <gtest/gtest.h>

namespace wt {
namespace {

namespace asio = boost::asio;
using asio::ip::tcp;
// Each await returns its error in a tuple instead of throwing, so serve can go on past a failed
// step.
constexpr auto tuple = asio::as_tuple(asio::use_awaitable);

// Accepts connections and answers each with `reply`; with `hang`, holds the connection open
// without answering.
asio::awaitable<void> serve(tcp::acceptor& acceptor, std::string reply, bool hang) {
    // The loop ends only when an accept fails.
    for (;;) {
        auto [acceptError, socket] = co_await acceptor.async_accept(tuple);
        if (acceptError) co_return;
        std::string request;
        // Only the headers are read, up to the blank line that ends them; a request body is left
        // unread.
        co_await asio::async_read_until(socket, asio::dynamic_buffer(request), "\r\n\r\n", tuple);
        if (hang) {
            // Five seconds is far past the 300 ms limit the client is given below, so the client
            // gives up before this reply is written.
            asio::steady_timer wait(socket.get_executor(), std::chrono::seconds(5));
            co_await wait.async_wait(tuple);
        }
        // The reply is written as it stands. A Content-Length larger than the bytes that follow
        // leaves the answer cut off when the socket closes.
        co_await asio::async_write(socket, asio::buffer(reply), tuple);
        socket.close();
    }
}

// Each case builds its own store, token, io_context and listener, so no case sees another's
// connection or sign-in.
TEST(FaultServer, EveryFaultIsOneResult) {
    struct Case {
        const char* name;
        std::string reply;
        bool hang;
        std::optional<std::string> code;
        std::string message;
    };
    // The cut-off row declares 100 body bytes but sends only 12 before closing. It is reported as
    // a network failure, not as a bad answer.
    const std::vector<Case> cases = {
        {"cut off mid-body", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"code\":\"OK\"", false,
         "NETWORK", "网络异常，请检查网络后重试"},
        {"500 page", "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 5\r\n\r\noops!", false,
         std::nullopt, "请求失败(500)"},
        {"413 without body", "HTTP/1.1 413 Payload Too Large\r\nContent-Length: 0\r\n\r\n", false,
         std::nullopt, "请求失败(413)"},
        {"401", "HTTP/1.1 401 Unauthorized\r\nContent-Length: 0\r\n\r\n", false, "UNAUTHORIZED",
         "登录已过期"},
        {"not an envelope", "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\n\"hi\"", false, std::nullopt,
         "请求失败(200)"},
        {"slower than the limit", "HTTP/1.1 200 OK\r\nContent-Length: 13\r\n\r\n{\"code\":\"OK\"}", true,
         "NETWORK", "网络异常，请检查网络后重试"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempFolder folder;
        auto store = std::move(LocalStore::open(folder.file())).value();
        TokenStore tokens(*store);
        // A token is stored so that the client's request is a signed-in one.
        tokens.storeToken("t");
        asio::io_context io;
        // Port 0 lets the system choose a free port; the origin is then built from the port
        // actually bound.
        tcp::acceptor acceptor(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
        const std::string origin = "http://127.0.0.1:" + std::to_string(acceptor.local_endpoint().port());
        // Errors from serve end in the empty handler. runToEnd stops the context once me()
        // completes, which leaves serve suspended at its next accept.
        asio::co_spawn(io, serve(acceptor, c.reply, c.hang), [](std::exception_ptr) {});
        ServiceClient client(io.get_executor(),
                             makeBeastTransport(io.get_executor(), origin, serviceTimeLimit), tokens,
                             std::chrono::milliseconds(300));
        const ServiceResult result = testing::runToEnd(io, client.me());
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error->code, c.code);
        EXPECT_EQ(result.error->message, c.message);
    }
}

// Plain http is accepted only for loopback hosts, so this origin gives the network code.
TEST(FaultServer, PlainHttpToAHostThatIsNotLoopbackIsRefused) {
    testing::TempFolder folder;
    auto store = std::move(LocalStore::open(folder.file())).value();
    TokenStore tokens(*store);
    asio::io_context io;
    ServiceClient client(io.get_executor(),
                         makeBeastTransport(io.get_executor(), "http://example.com", serviceTimeLimit),
                         tokens);
    const ServiceResult result = testing::runToEnd(io, client.me());
    EXPECT_TRUE(result.hasCode(serviceCodes.network));
}

} // namespace
} // namespace wt
