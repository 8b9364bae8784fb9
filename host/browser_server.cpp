/*
 * Serves browser mode over HTTP with Beast coroutines. The accept loop spawns one serve coroutine
 * per connection into a task group. Each coroutine reads requests one after another, checks Host
 * and Origin, and routes them to the RPC dispatcher, to the event stream or to stored files. An
 * event stream holds its socket until it ends. push() fills each stream's queue and cancels its
 * timer to wake it. Coroutines hold the shared Impl, so it outlives the BrowserServer until the
 * last coroutine ends; stop() cancels them and waits for them.
 */
#include "host/browser_server.hpp"

#include "bridge/rpc.hpp"
#include "host/request_path.hpp"
#include "host/stored_files.hpp"
#include "host/task_group.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

#include <sys/random.h>

#include <chrono>
#include <deque>
#include <list>
#include <stdexcept>

namespace wt {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using asio::ip::tcp;

namespace {

// Request bodies over 4 MiB get 413 and the connection is closed.
constexpr std::size_t bodyLimit = 4 * 1024 * 1024;
// An idle event stream gets a comment line every 15 s, so a page that has gone is noticed by the
// failing write.
constexpr auto heartbeatInterval = std::chrono::seconds(15);
constexpr std::string_view secretHeader = "X-Wagetick-Secret";

// Every byte is compared and the differences ORed, so the time does not depend on where the first
// mismatch lies; a length mismatch or an empty secret never matches.
bool sameSecret(std::string_view given, std::string_view secret) {
    if (given.size() != secret.size() || secret.empty()) return false;
    unsigned char diff = 0;
    for (std::size_t i = 0; i < secret.size(); ++i) diff |= static_cast<unsigned char>(given[i] ^ secret[i]);
    return diff == 0;
}

// Returns the first pair whose name matches, without decoding: for "/events?a=1&s=abc" and name
// "s" it gives "abc". A bare "s" with no '=' gives "", and an absent name gives "" as well.
std::string queryValue(std::string_view target, std::string_view name) {
    auto q = target.find('?');
    if (q == std::string_view::npos) return {};
    std::string_view query = target.substr(q + 1);
    while (!query.empty()) {
        auto amp = query.find('&');
        std::string_view pair = query.substr(0, amp);
        auto eq = pair.find('=');
        if (pair.substr(0, eq) == name)
            return std::string(eq == std::string_view::npos ? "" : pair.substr(eq + 1));
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return {};
}

// One open event stream. push() appends to queue and cancels wake to rouse the writer.
struct EventClient {
    explicit EventClient(asio::any_io_executor executor) : wake(executor) {}
    asio::steady_timer wake;
    std::deque<std::string> queue;
};

} // namespace

// Shared so that coroutines can keep it alive through shared_from_this after the BrowserServer
// itself is destroyed.
struct BrowserServer::Impl : std::enable_shared_from_this<Impl> {
    Impl(asio::io_context& c, Dispatcher& d, BrowserServerOptions o)
        : dispatcher(d), options(std::move(o)), acceptor(c), tasks(c.get_executor()) {}

    Dispatcher& dispatcher;
    BrowserServerOptions options;
    tcp::acceptor acceptor;
    std::uint16_t port = 0;
    std::list<std::shared_ptr<EventClient>> clients;
    // The accept loop and every connection; stopping cancels them and waits for them.
    TaskGroup tasks;
    bool stopped = false;

    bool hostAllowed(std::string_view host) const {
        std::string suffix = ":" + std::to_string(port);
        return host == "127.0.0.1" + suffix || host == "localhost" + suffix;
    }
    // Only the http scheme matches, on the same two host names and the bound port.
    bool originAllowed(std::string_view origin) const {
        std::string suffix = ":" + std::to_string(port);
        return origin == "http://127.0.0.1" + suffix || origin == "http://localhost" + suffix;
    }

    asio::awaitable<void> acceptLoop() {
        auto self = shared_from_this();
        // Closing the acceptor aborts the pending accept, which ends the loop; other accept errors
        // are skipped, so a single failed connection does not stop accepting.
        while (!stopped) {
            auto [error, socket] = co_await acceptor.async_accept(asio::as_tuple(asio::use_awaitable));
            if (error) {
                if (error == asio::error::operation_aborted) co_return;
                continue;
            }
            // Each connection joins the task group so that stop() can cancel it and wait for it.
            tasks.spawn(serve(std::move(socket)));
        }
    }

    static http::response<http::string_body> plain(http::status status, std::string text, unsigned version) {
        http::response<http::string_body> response{status, version};
        response.set(http::field::content_type, "text/plain; charset=utf-8");
        response.set(http::field::cache_control, "no-store");
        response.body() = std::move(text);
        response.prepare_payload();
        return response;
    }

    // A target that maps to no valid stored path gives 400, a missing file 404 and any other read
    // failure 500.
    http::response<http::string_body> staticFile(const http::request<http::string_body>& request) {
        auto path = storedFilePathOf(request.target());
        if (!path) return plain(http::status::bad_request, path.error().message, request.version());
        auto bytes = readStoredFile(*path);
        if (!bytes) {
            return plain(bytes.error().code == ErrorCode::notFound ? http::status::not_found
                                                                   : http::status::internal_server_error,
                         bytes.error().message, request.version());
        }
        http::response<http::string_body> response{http::status::ok, request.version()};
        response.set(http::field::content_type, std::string(contentTypeFor(*path)));
        response.set("X-Content-Type-Options", "nosniff");
        // Only HTML pages get the content policy and no-store; other files keep default caching.
        if (path->ends_with(".html")) {
            response.set("Content-Security-Policy", options.contentPolicy);
            response.set(http::field::cache_control, "no-store");
            // The page's address carries the secret; it must not leave in a Referer.
            response.set("Referrer-Policy", "no-referrer");
        }
        response.body() = std::move(bytes.value());
        response.prepare_payload();
        return response;
    }

    asio::awaitable<void> serve(tcp::socket socket) {
        auto self = shared_from_this();
        boost::beast::flat_buffer buffer;
        // One iteration per request on a kept-alive connection; the buffer lives across iterations
        // because it may already hold the start of the next request.
        for (;;) {
            http::request_parser<http::string_body> parser;
            parser.body_limit(bodyLimit);
            auto [readError, _] =
                co_await http::async_read(socket, buffer, parser, asio::as_tuple(asio::use_awaitable));
            if (readError) {
                if (readError == http::error::body_limit) {
                    // The request was never parsed, so the version is fixed at 11 (HTTP/1.1), and
                    // the connection closes after the reply.
                    auto response = plain(http::status::payload_too_large, "request too large", 11);
                    response.keep_alive(false);
                    co_await http::async_write(socket, response, asio::as_tuple(asio::use_awaitable));
                }
                co_return;
            }
            http::request<http::string_body> request = parser.release();
            const unsigned version = request.version();

            http::response<http::string_body> response;
            std::string_view target = request.target();
            std::string_view path = target.substr(0, target.find('?'));
            // Host is checked first, then Origin only when the header is present, and only then
            // the route; a forbidden request reaches neither the dispatcher nor the files.
            if (!hostAllowed(request[http::field::host])) {
                response = plain(http::status::forbidden, "forbidden host", version);
            } else if (request.count(http::field::origin) && !originAllowed(request[http::field::origin])) {
                response = plain(http::status::forbidden, "forbidden origin", version);
            } else if (path == "/rpc") {
                if (request.method() != http::verb::post) {
                    response = plain(http::status::method_not_allowed, "use POST", version);
                    response.set(http::field::allow, "POST");
                } else if (!sameSecret(request[secretHeader], options.secret)) {
                    response = plain(http::status::forbidden, "missing or wrong secret", version);
                } else {
                    // An empty answer becomes 204 No Content with no content type.
                    std::string answer = co_await dispatcher.handle(std::move(request.body()));
                    response = http::response<http::string_body>{
                        answer.empty() ? http::status::no_content : http::status::ok, version};
                    response.set(http::field::cache_control, "no-store");
                    if (!answer.empty()) response.set(http::field::content_type, "application/json");
                    response.body() = std::move(answer);
                    response.prepare_payload();
                }
            } else if (path == "/events") {
                if (request.method() != http::verb::get) {
                    response = plain(http::status::method_not_allowed, "use GET", version);
                } else if (!sameSecret(queryValue(target, "s"), options.secret)) {
                    response = plain(http::status::forbidden, "missing or wrong secret", version);
                } else {
                    // The socket moves into the stream, so this connection serves no further
                    // requests.
                    co_await streamEvents(std::move(socket));
                    co_return;
                }
            } else if (request.method() != http::verb::get && request.method() != http::verb::head) {
                response = plain(http::status::method_not_allowed, "use GET", version);
            } else {
                response = staticFile(request);
                // The body is cleared after prepare_payload, so Content-Length still states the
                // size of the GET reply.
                if (request.method() == http::verb::head) response.body().clear();
            }
            // The connection is kept open only if the request asked for it.
            response.keep_alive(request.keep_alive());
            auto [writeError, __] =
                co_await http::async_write(socket, response, asio::as_tuple(asio::use_awaitable));
            if (writeError || !response.keep_alive()) co_return;
        }
    }

    // Writes the event-stream header by hand, then loops: wait for a push or the heartbeat, then
    // send everything queued in one write.
    asio::awaitable<void> streamEvents(tcp::socket socket) {
        auto client = std::make_shared<EventClient>(socket.get_executor());
        clients.push_back(client);
        // The destructor removes the client on every exit, including cancellation, so push() stops
        // queueing for it and hasListeners() turns false once no stream is left.
        struct Leave {
            Impl& impl;
            std::shared_ptr<EventClient> client;
            ~Leave() { impl.clients.remove(client); }
        } leave{*this, client};

        std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nCache-Control: no-store\r\n"
                           "Connection: keep-alive\r\nX-Content-Type-Options: nosniff\r\n\r\n: connected\n\n";
        auto [headError, _] =
            co_await asio::async_write(socket, asio::buffer(head), asio::as_tuple(asio::use_awaitable));
        if (headError) co_return;
        while (!stopped) {
            std::string out;
            if (client->queue.empty()) {
                // The wait ends either when push() cancels it, giving operation_aborted, or after
                // 15 s.
                client->wake.expires_after(heartbeatInterval);
                auto [waitError] = co_await client->wake.async_wait(asio::as_tuple(asio::use_awaitable));
                if (stopped) co_return;
                // The heartbeat goes out only on a real timeout with nothing queued; a wake-up
                // with queued events falls through to the drain below.
                if (!waitError && client->queue.empty()) out = ": keep-alive\n\n";
            }
            // Every queued event is sent, each framed as "data: <text>" followed by a blank line.
            while (!client->queue.empty()) {
                out += "data: " + client->queue.front() + "\n\n";
                client->queue.pop_front();
            }
            // A wake-up with nothing to send loops back to wait again.
            if (out.empty()) continue;
            auto [writeError, __] =
                co_await asio::async_write(socket, asio::buffer(out), asio::as_tuple(asio::use_awaitable));
            if (writeError) co_return;
        }
    }
};

BrowserServer::BrowserServer(asio::io_context& context, Dispatcher& dispatcher, BrowserServerOptions options)
    : m_impl(std::make_shared<Impl>(context, dispatcher, std::move(options))) {}

// Stops and cancels without waiting; the coroutines still running keep Impl alive until they
// unwind.
BrowserServer::~BrowserServer() {
    m_impl->stopped = true;
    boost::system::error_code ignored;
    m_impl->acceptor.close(ignored);
    m_impl->tasks.cancel();
}

Result<std::uint16_t> BrowserServer::start() {
    boost::system::error_code error;
    // Always the loopback address; port 0 lets the system pick a free one.
    tcp::endpoint endpoint(asio::ip::make_address_v4("127.0.0.1"), m_impl->options.port);
    m_impl->acceptor.open(endpoint.protocol(), error);
    if (!error) m_impl->acceptor.set_option(tcp::acceptor::reuse_address(true), error);
    if (!error) m_impl->acceptor.bind(endpoint, error);
    if (!error) m_impl->acceptor.listen(asio::socket_base::max_listen_connections, error);
    if (error) {
        return failure(ErrorCode::unavailable,
                       "cannot listen on 127.0.0.1:" + std::to_string(m_impl->options.port) + ": " +
                           error.message());
    }
    // The bound port is read back, so port 0 yields the port actually chosen, which hostAllowed,
    // originAllowed and pageUrl then use.
    m_impl->port = m_impl->acceptor.local_endpoint().port();
    m_impl->tasks.spawn(m_impl->acceptLoop());
    return m_impl->port;
}

asio::awaitable<void> BrowserServer::stop() {
    // The local copy keeps Impl alive across the co_await, even if the BrowserServer is destroyed
    // meanwhile.
    auto impl = m_impl;
    impl->stopped = true;
    boost::system::error_code ignored;
    impl->acceptor.close(ignored);
    impl->tasks.cancel();
    co_await impl->tasks.join();
}

std::size_t BrowserServer::runningTasks() const { return m_impl->tasks.size(); }

std::string BrowserServer::pageUrl() const {
    return "http://127.0.0.1:" + std::to_string(m_impl->port) + "/?s=" + m_impl->options.secret;
}

bool BrowserServer::hasListeners() const { return !m_impl->clients.empty(); }

// The text is formatted once and queued for each open stream; with no stream open the push is
// dropped.
void BrowserServer::push(std::string_view event, const Json& payload) {
    std::string text = rpcPushText(event, payload);
    for (auto& client : m_impl->clients) {
        client->queue.push_back(text);
        client->wake.cancel();
    }
}

// getrandom may return fewer bytes than asked, so it loops until all 32 are filled. Each byte
// becomes two hex digits, high nibble first, giving 64 characters.
std::string makeSecret() {
    unsigned char bytes[32];
    std::size_t filled = 0;
    while (filled < sizeof bytes) {
        ssize_t got = getrandom(bytes + filled, sizeof bytes - filled, 0);
        // Any failure of the random source is reported as an exception, not a weaker secret.
        if (got < 0) throw std::runtime_error("no random source for the secret");
        filled += static_cast<std::size_t>(got);
    }
    static constexpr char hexDigits[] = "0123456789abcdef";
    std::string secret;
    for (unsigned char b : bytes) {
        secret += hexDigits[b >> 4];
        secret += hexDigits[b & 15];
    }
    return secret;
}

} // namespace wt
