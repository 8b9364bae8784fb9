/*
 * Runs a loopback HTTP proxy in front of the service that can misbehave on demand. acceptAll takes
 * connections on a port the system picks and spawns handle for each one. handle reads one request
 * and then, by the mode in force at that moment, drops it, holds the connection until the client
 * closes it, writes a set raw reply, forwards the service's answer, or forwards that answer cut
 * short. The state is shared by pointer with every coroutine, so set() affects later connections,
 * and the destructor's close ends the accept loop.
 */
#include "tests/account/fault_proxy.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <exception>
#include <optional>
#include <sstream>

namespace wt::testing {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using asio::ip::tcp;

namespace {
// With as_tuple, an awaited operation returns its error as a value instead of throwing, so network
// failures become ordinary outcomes.
constexpr auto tuple = asio::as_tuple(asio::use_awaitable);

// Every failure of a connection is an outcome it waits for; an exception is a bug of the proxy and
// ends the test's io_context run with it.
void rethrow(std::exception_ptr error) {
    if (error) std::rethrow_exception(error);
}
} // namespace

struct FaultProxy::State {
    State(asio::io_context& io, unsigned short port)
        : acceptor(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)), servicePort(port) {}
    tcp::acceptor acceptor;
    unsigned short servicePort;
    Mode mode = Mode::pass;
    std::string reply;
};

namespace {

// The service's answer to `request`, or none when it cannot be had.
asio::awaitable<std::optional<http::response<http::string_body>>>
askService(unsigned short port, http::request<http::string_body>& request) {
    tcp::socket service(co_await asio::this_coro::executor);
    auto [connectError] =
        co_await service.async_connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port), tuple);
    if (connectError) co_return std::nullopt;
    auto [writeError, written] = co_await http::async_write(service, request, tuple);
    if (writeError) co_return std::nullopt;
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    auto [readError, read] = co_await http::async_read(service, buffer, response, tuple);
    if (readError) co_return std::nullopt;
    co_return response;
}

asio::awaitable<void> handle(std::shared_ptr<FaultProxy::State> state, tcp::socket client) {
    // The mode is read once when the connection starts, so a set() made during a request does not
    // change how that request is handled.
    const FaultProxy::Mode mode = state->mode;
    beast::flat_buffer buffer;
    http::request<http::string_body> request;
    auto [readError, read] = co_await http::async_read(client, buffer, request, tuple);
    if (readError) co_return;
    switch (mode) {
    case FaultProxy::Mode::drop: co_return;
    case FaultProxy::Mode::delay: {
        // Waits for the client to close the connection when its time limit has passed.
        char byte = 0;
        // The read's result is ignored; it ends when the client closes the connection or sends
        // more.
        co_await client.async_read_some(asio::buffer(&byte, 1), tuple);
        co_return;
    }
    case FaultProxy::Mode::reply:
        co_await asio::async_write(client, asio::buffer(state->reply), tuple);
        co_return;
    case FaultProxy::Mode::pass:
    case FaultProxy::Mode::truncate: break;
    }
    // A service that cannot be reached or cannot answer closes the client's connection with
    // nothing written.
    auto response = co_await askService(state->servicePort, request);
    if (!response) co_return;
    if (mode == FaultProxy::Mode::pass) {
        co_await http::async_write(client, *response, tuple);
        co_return;
    }
    std::ostringstream whole;
    whole << *response;
    std::string text = whole.str();
    // The head is kept whole and only the body is cut. For a 10-byte body, (10 + 1) / 2 = 5 bytes
    // are removed, so the body arrives 5 bytes short of its stated length; an empty body loses
    // nothing.
    text.resize(text.size() - (response->body().size() + 1) / 2);
    co_await asio::async_write(client, asio::buffer(text), tuple);
}

asio::awaitable<void> acceptAll(std::shared_ptr<FaultProxy::State> state) {
    for (;;) {
        auto [error, client] = co_await state->acceptor.async_accept(tuple);
        // When the destructor closes the acceptor, this accept fails and the loop ends.
        if (error) co_return;
        asio::co_spawn(state->acceptor.get_executor(), handle(state, std::move(client)), rethrow);
    }
}

} // namespace

FaultProxy::FaultProxy(asio::io_context& io, unsigned short servicePort)
    : m_state(std::make_shared<State>(io, servicePort)) {
    asio::co_spawn(io, acceptAll(m_state), rethrow);
}

FaultProxy::~FaultProxy() {
    boost::system::error_code ignored;
    // A failure to close is ignored, so the destructor does not throw.
    m_state->acceptor.close(ignored);
}

std::string FaultProxy::origin() const {
    // This is the port the system chose when the acceptor was bound to port 0.
    return "http://127.0.0.1:" + std::to_string(m_state->acceptor.local_endpoint().port());
}

void FaultProxy::set(Mode mode, std::string reply) {
    m_state->mode = mode;
    m_state->reply = std::move(reply);
}

} // namespace wt::testing
