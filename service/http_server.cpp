/*
 * Serves HTTP/1.1 with Beast on a single io_context. An accept loop spawns one coroutine per
 * connection, and that coroutine repeats a cycle: read a head, check the size limits, read the
 * body, hand an ApiRequest to the router, write the reply, and go again while keep-alive holds.
 * All of this shares one State: the acceptor, the set of live connections and the drain timer.
 * Each coroutine and the drain-timer callback hold State through a shared_ptr, so State can
 * outlive the HttpServer object. Connections enter the set while they live, which lets the
 * connection cap evict the longest-idle one and lets shutdown cancel idle ones and stop its timer
 * once the set empties.
 */
#include "service/http_server.hpp"

#include "service/client_address.hpp"
#include "service/http_framing.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <array>
#include <chrono>
#include <cstdio>
#include <set>

namespace wt::service {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using asio::ip::tcp;

namespace {

// How long a connection may wait for, and take over, a complete request head. On a kept-alive
// connection this includes the pause between requests.
constexpr auto idleTimeout = std::chrono::seconds(60);
// Reapplied before each body read and before each response write, so each of those steps gets its
// own 30 seconds.
constexpr auto transferTimeout = std::chrono::seconds(30);
// Caps the bytes of one request head; the parser refuses a longer one. Also sizes the connection
// buffer below.
constexpr std::size_t headerLimit = 16 * 1024;
constexpr auto drainTimeout = std::chrono::seconds(5);
// Awaited operations return an (error, result) tuple instead of throwing, so every failure is
// handled where it happens.
constexpr auto asTuple = asio::as_tuple(asio::use_awaitable);

// Any verb outside these five maps to Method::other, so the router sees one value for all of them.
Method methodOf(http::verb verb) {
    switch (verb) {
    case http::verb::get: return Method::get;
    case http::verb::head: return Method::head;
    case http::verb::post: return Method::post;
    case http::verb::put: return Method::put;
    case http::verb::delete_: return Method::delete_;
    default: return Method::other;
    }
}

// Returns -1 for anything but a hex digit in either case, which percentDecoded uses to leave a
// malformed escape as plain text.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes %XX escapes and turns '+' into a space, as form-encoded queries write it. For example,
// "a%2Fb+c" becomes "a/b c". A '%' without two hex digits after it is copied unchanged.
std::string percentDecoded(std::string_view text) {
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
            hexValue(text[i + 2]) >= 0) {
            result.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            // Together with the loop's ++i, this steps over all three characters of the escape.
            i += 2;
        } else {
            result.push_back(text[i] == '+' ? ' ' : text[i]);
        }
    }
    return result;
}

// Splits on '&' and each piece at its first '=', decoding both sides. A piece with no '=' maps to
// the empty string, and a repeated key keeps its last value. For example, "x=1&y&x=2" gives {x:
// "2", y: ""}. An empty piece, as in "a&&b", adds an empty key.
std::map<std::string, std::string> parseQuery(std::string_view query) {
    std::map<std::string, std::string> result;
    while (!query.empty()) {
        auto end = query.find('&');
        auto pair = query.substr(0, end);
        auto equals = pair.find('=');
        result[percentDecoded(pair.substr(0, equals))] =
            equals == std::string_view::npos ? std::string() : percentDecoded(pair.substr(equals + 1));
        // Once no '&' remains, the view empties and the loop ends; otherwise parsing resumes just
        // past the '&'.
        query = end == std::string_view::npos ? std::string_view() : query.substr(end + 1);
    }
    return result;
}

// A view of the buffered bytes, copying nothing. It is valid only until the buffer is next read
// into or consumed.
std::string_view bufferedText(const beast::flat_buffer& buffer) {
    auto bytes = buffer.data();
    return {static_cast<const char*>(bytes.data()), bytes.size()};
}

} // namespace

// Everything the coroutines and the drain timer touch. Each of them holds it through
// shared_from_this or a shared_ptr copy, so it stays alive while any of them runs.
struct HttpServer::State : std::enable_shared_from_this<HttpServer::State> {
    // Bookkeeping for one live connection. The stream points into serve's coroutine frame.
    // Registration is declared after the stream, so its destructor erases this entry before the
    // stream is destroyed.
    struct Connection {
        beast::tcp_stream* stream = nullptr;
        // True from the start of each wait for a head until the head is read. evictIdle and
        // shutdown cancel only connections in this state.
        bool idle = true;
        std::chrono::steady_clock::time_point idleSince = std::chrono::steady_clock::now();
        // Set by evictIdle. It stops serve's loop and keeps the same connection from being picked
        // twice.
        bool evicted = false;
    };

    State(asio::io_context& context, Router& r, HttpServerOptions o)
        : io(context), router(r), options(std::move(o)), acceptor(context), drainTimer(context) {}

    asio::io_context& io;
    Router& router;
    HttpServerOptions options;
    tcp::acceptor acceptor;
    // Set once by shutdown. It ends both loops at their next check and turns keep-alive off for
    // every later answer.
    bool stopping = false;
    bool drainExpired = false;
    // Armed by shutdown; forget cancels it when the last connection leaves, so its handler sees an
    // error and does nothing.
    asio::steady_timer drainTimer;
    std::set<std::shared_ptr<Connection>> connections;

    // Makes room for a new connection by closing the one idle longest (waiting for a request, or
    // sending its head slowly); false when every connection has a request under way.
    bool evictIdle() {
        // A linear scan for the earliest idleSince among connections that are idle and not yet
        // evicted.
        std::shared_ptr<Connection> oldest;
        for (const auto& connection : connections)
            if (connection->idle && !connection->evicted &&
                (!oldest || connection->idleSince < oldest->idleSince))
                oldest = connection;
        if (!oldest) return false;
        oldest->evicted = true;
        beast::error_code ignored;
        // Only cancels: the pending read in serve fails and that coroutine closes the stream
        // itself. The entry leaves the set only when that coroutine ends, so for a moment the set
        // can hold one more than the cap.
        oldest->stream->socket().cancel(ignored);
        return true;
    }

    // Runs from Registration's destructor. During shutdown, the last connection to go cancels the
    // drain timer, so io.run is not held until the timer fires.
    void forget(const std::shared_ptr<Connection>& connection) {
        connections.erase(connection);
        if (stopping && connections.empty()) drainTimer.cancel();
    }

    // Splits the target at its first '?'. For example, "/a/b?x=1" gives path "/a/b" and query {x:
    // "1"}; the path is not percent-decoded. The body is moved out of the message. Every
    // X-Forwarded-For field is collected in order and passed, with the peer address and the
    // trusted proxies, to clientAddressOf.
    ApiRequest toApiRequest(http::request<http::string_body>& message, const tcp::endpoint& peer) const {
        ApiRequest request;
        request.method = methodOf(message.method());
        std::string_view target = message.target();
        auto question = target.find('?');
        request.path = std::string(target.substr(0, question));
        if (question != std::string_view::npos) request.query = parseQuery(target.substr(question + 1));
        request.authorization = std::string(message[http::field::authorization]);
        request.body = std::move(message.body());
        std::vector<std::string_view> forwardedFor;
        for (auto [field, end] = message.equal_range("X-Forwarded-For"); field != end; ++field)
            forwardedFor.push_back(field->value());
        request.clientAddress = clientAddressOf(peer.address(), forwardedFor, options.trustedProxies);
        return request;
    }

    // Closing a socket with unread input makes the kernel reset the connection, which can destroy the
    // answer before the client reads it; so read the rest of a refused body away first. The time
    // bounds it, not the bytes: a client that sends its whole body before reading still gets the
    // answer, however large the body.
    static asio::awaitable<void> drain(beast::tcp_stream& stream) {
        beast::error_code ignored;
        // Half-closing the sending side first tells the client the answer is complete, while
        // reading continues.
        stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
        // Whatever the client keeps sending, this expiry ends the loop below with an error after
        // five seconds.
        stream.expires_after(drainTimeout);
        std::array<char, 64 * 1024> scratch;
        for (;;) {
            // Received bytes are thrown away. Any error ends the drain, whether the expiry, the
            // client closing (end of stream) or a reset.
            auto [error, bytes] = co_await stream.async_read_some(asio::buffer(scratch), asTuple);
            if (error) break;
        }
    }

    // Runs one connection from accept to close, one request per loop pass. It leaves after a
    // refused request, on eviction, once stopping, when either side drops keep-alive, or on a read
    // or write failure.
    asio::awaitable<void> serve(tcp::socket socket) {
        // Keeps State alive for as long as this coroutine runs, even after the HttpServer is
        // destroyed.
        auto self = shared_from_this();
        beast::error_code gone;
        // Fails when the peer has already gone. Nothing is registered yet, so returning is enough.
        tcp::endpoint peer = socket.remote_endpoint(gone);
        if (gone) co_return;
        beast::tcp_stream stream(std::move(socket));
        auto connection = std::make_shared<Connection>(Connection{&stream, true});
        connections.insert(connection);
        // However this coroutine ends, shutdown must not reach the stream after it is gone.
        struct Registration {
            State& state;
            std::shared_ptr<Connection> entry;
            ~Registration() { state.forget(entry); }
        } registration{*this, connection};
        // The most a connection holds of its input: one head and one body at their limits.
        beast::flat_buffer buffer(headerLimit + Router::largestBodyLimit(options.maxBodyBytes) + 64 * 1024);

        // Checked before each wait for a head; a request already under way is answered first.
        while (!stopping && !connection->evicted) {
            connection->idle = true;
            connection->idleSince = std::chrono::steady_clock::now();
            // A fresh parser for each request. The buffer carries over, so bytes of a pipelined
            // next request already read are not lost.
            http::request_parser<http::string_body> parser;
            parser.header_limit(headerLimit);
            // The parser judges a declared length against the limit while it reads the header, before
            // the path is known; so it starts from the largest limit and the path's own follows.
            parser.body_limit(Router::largestBodyLimit(options.maxBodyBytes));
            stream.expires_after(idleTimeout);
            auto [headerError, headerBytes] =
                co_await http::async_read_header(stream, buffer, parser, asTuple);
            // Content-Length exceeded even the largest path limit. The head itself parsed, so it
            // is judged as a head and answered with the payload-too-large reply below.
            bool declaredTooLarge = headerError == http::error::body_limit;
            std::optional<ApiError> refusal;
            // Any other failure, with whatever bytes arrived, goes to refusalOfUnreadableRequest.
            // When that gives no refusal, no answer is written and the connection closes.
            if (headerError && !declaredTooLarge) {
                refusal = refusalOfUnreadableRequest(headerError, bufferedText(buffer));
                if (!refusal) break;
            } else {
                refusal = refusalOfHead(parser.get());
            }
            // From here the request is under way: eviction skips it, and shutdown lets it finish
            // within the drain time.
            connection->idle = false;

            ApiReply reply;
            bool keepAlive = false;
            // Read before parser.release(), which empties the parser's message.
            const bool headOnly = !refusal && parser.get().method() == http::verb::head;
            // A refused request is answered and its connection closed: what follows it cannot be
            // told apart from its own bytes.
            bool unreadInput = false;
            if (refusal) {
                reply = errorReply(*refusal);
                unreadInput = true;
            } else {
                auto& header = parser.get();
                // Applies the path's own limit once the target is known. For example, if the path
                // allows 65536 bytes and Content-Length says 100000, declaredTooLarge becomes true
                // and the body is never read. A chunked body has no Content-Length and is checked
                // by the parser as it arrives.
                if (!declaredTooLarge) {
                    auto limit = Router::bodyLimitFor(header.target(), options.maxBodyBytes);
                    parser.body_limit(limit);
                    declaredTooLarge = parser.content_length() && *parser.content_length() > limit;
                }
                // 100 Continue goes out only when the body will be read; a client whose body is
                // refused gets the final answer instead.
                if (!declaredTooLarge && beast::iequals(header[http::field::expect], "100-continue")) {
                    http::response<http::empty_body> proceed{http::status::continue_, 11};
                    auto [continueError, continueBytes] =
                        co_await http::async_write(stream, proceed, asTuple);
                    if (continueError) break;
                }
                stream.expires_after(transferTimeout);
                // Starts as body_limit, so a body declared too large takes the payload-too-large
                // branch without reading anything.
                beast::error_code bodyError = http::error::body_limit;
                if (!declaredTooLarge) {
                    auto [readError, bodyBytes] = co_await http::async_read(stream, buffer, parser, asTuple);
                    bodyError = readError;
                }
                // Also reached when a chunked body runs past the path's limit during the read.
                if (bodyError == http::error::body_limit) {
                    reply = errorReply({ApiCode::payloadTooLarge, "请求内容过大"});
                    unreadInput = true;
                } else if (bodyError) {
                    auto badBody = refusalOfUnreadableRequest(bodyError, {});
                    // As with the head, no refusal means the connection closes without an answer.
                    if (!badBody) break;
                    reply = errorReply(*badBody);
                    unreadInput = true;
                } else {
                    auto message = parser.release();
                    // keepAlive is taken only from a request that was read in full, so every
                    // refusal closes its connection.
                    keepAlive = message.keep_alive();
                    auto request = toApiRequest(message, peer);
                    // The connection stays marked busy for as long as the router takes.
                    reply = co_await router.handle(request);
                }
            }

            // The reply's numeric status is cast directly to a Beast status; 11 means HTTP/1.1.
            http::response<http::span_body<const char>> response{static_cast<http::status>(reply.status), 11};
            response.set(http::field::content_type, reply.contentType);
            // These are set after the content type, so a reply header with the same name replaces
            // it.
            for (const auto& [name, value] : reply.headers) response.set(name, value);
            // Once shutdown has begun, each answer closes its connection.
            response.keep_alive(keepAlive && !stopping);
            // HEAD answers as GET would, with the length of the body it does not send.
            if (headOnly) {
                response.content_length(reply.body->size());
            } else {
                // span_body refers to the reply's bytes without copying them; reply stays in scope
                // until the write below completes.
                response.body() = {reply.body->data(), reply.body->size()};
                response.prepare_payload();
            }
            stream.expires_after(transferTimeout);
            auto [writeError, writeBytes] = co_await http::async_write(stream, response, asTuple);
            // Only a refused request leaves unread input. Its keep-alive is false, so the loop
            // ends right after the drain.
            if (!writeError && unreadInput) co_await drain(stream);
            if (writeError || !response.keep_alive()) break;
        }

        // Reached by every exit from the loop: half-close so written data is delivered, then
        // close.
        beast::error_code ignored;
        stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
        stream.close();
    }

    // Accepts until stopping or until the acceptor is closed. Each socket gets its own serve
    // coroutine, so a slow client does not hold up the others.
    asio::awaitable<void> acceptLoop() {
        auto self = shared_from_this();
        while (!stopping) {
            auto [error, socket] = co_await acceptor.async_accept(asTuple);
            if (error) {
                // shutdown closes the acceptor, which makes the pending accept fail with
                // operation_aborted.
                if (stopping || error == asio::error::operation_aborted) break;
                // Out of descriptors and the like: pause instead of spinning on the same failure.
                asio::steady_timer pause(io, std::chrono::milliseconds(100));
                co_await pause.async_wait(asTuple);
                continue;
            }
            // At the cap, the longest-idle connection is evicted to make room. If every connection
            // is busy, the new one is closed without an answer.
            if (connections.size() >= options.maxConnections && !evictIdle()) {
                beast::error_code ignored;
                socket.close(ignored);
                continue;
            }
            // Disables Nagle's algorithm so small replies leave without delay.
            socket.set_option(tcp::no_delay(true));
            // An exception ends only this connection: it is logged here, and unwinding still runs
            // Registration's destructor.
            asio::co_spawn(io, serve(std::move(socket)), [](std::exception_ptr failure) {
                if (!failure) return;
                try {
                    std::rethrow_exception(failure);
                } catch (const std::exception& e) {
                    std::fprintf(stderr, "wagetick-service: connection ended: %s\n", e.what());
                }
            });
        }
    }
};

// State goes into a shared_ptr because coroutines and timer callbacks keep it after the
// constructor returns.
HttpServer::HttpServer(asio::io_context& io, Router& router, HttpServerOptions options)
    : m_state(std::make_shared<State>(io, router, std::move(options))) {}

HttpServer::~HttpServer() = default;

// Each step runs only if every earlier one succeeded, so the single error code carries the first
// failure into the message.
Result<Ok> HttpServer::start() {
    auto& s = *m_state;
    boost::system::error_code failed;
    // Parses a literal IP address only; a host name fails here and is reported as a failure to
    // listen.
    const auto address = asio::ip::make_address(s.options.host, failed);
    const tcp::endpoint endpoint(address, s.options.port);
    if (!failed) s.acceptor.open(endpoint.protocol(), failed);
    // Allows binding a port that still has connections from an earlier run in TIME_WAIT.
    if (!failed) s.acceptor.set_option(tcp::acceptor::reuse_address(true), failed);
    if (!failed) s.acceptor.bind(endpoint, failed);
    if (!failed) s.acceptor.listen(asio::socket_base::max_listen_connections, failed);
    if (failed) {
        // IPv6 literals are bracketed so the port after them stays readable, for example
        // "[::1]:8787".
        const std::string host =
            s.options.host.find(':') != std::string::npos ? "[" + s.options.host + "]" : s.options.host;
        return failure(ErrorCode::unavailable, "cannot listen on " + host + ":" +
                                                   std::to_string(s.options.port) + ": " + failed.message());
    }
    asio::co_spawn(s.io, s.acceptLoop(), [](std::exception_ptr failure) {
        if (!failure) return;
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "wagetick-service: accepting stopped: %s\n", e.what());
        }
    });
    return Ok{};
}

// Read from the bound socket, so a configured port 0 reports the port the system chose.
std::uint16_t HttpServer::boundPort() const { return m_state->acceptor.local_endpoint().port(); }

// Repeated calls do nothing. Idle connections are cancelled now; busy ones finish, answer with
// keep-alive off and close. The timer ends whatever is left.
void HttpServer::shutdown(std::chrono::steady_clock::duration drainTime) {
    auto& s = *m_state;
    if (s.stopping) return;
    s.stopping = true;
    beast::error_code ignored;
    s.acceptor.close(ignored);
    for (const auto& connection : s.connections)
        if (connection->idle) connection->stream->socket().cancel(ignored);
    // With no connections left, no timer is needed; io.run returns once the other pending work
    // ends.
    if (s.connections.empty()) return;
    s.drainTimer.expires_after(drainTime);
    s.drainTimer.async_wait([state = m_state](const beast::error_code& error) {
        // Any error means forget cancelled the timer because the last connection closed in time.
        if (error) return;
        state->drainExpired = true;
        beast::error_code closeError;
        // Closing fails every pending operation on these sockets, ending the coroutines that are
        // waiting on the network.
        for (const auto& connection : state->connections) connection->stream->socket().close(closeError);
        // A connection waiting on a worker cannot end until the worker answers; stop waiting for it.
        state->io.stop();
    });
}

bool HttpServer::drainExpired() const { return m_state->drainExpired; }

} // namespace wt::service
