/*
 * Builds an HTTP/1.1 ServiceTransport on Boost.Beast. makeBeastTransport parses the origin and
 * returns either a BeastTransport bound to it or a RefusedTransport carrying the parse error. Each
 * exchange builds the request, resolves the host and opens a fresh connection. It then handshakes
 * only for TLS, writes once and reads one response. Every network failure becomes an unavailable
 * Error with the system message.
 */
#include "account/beast_transport.hpp"

#include "account/service_origin.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <openssl/ssl.h>

namespace wt {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using asio::ip::tcp;

namespace {

// Awaited operations return their error code in a tuple instead of throwing, so each step can turn
// it into a Result.
constexpr auto tuple = asio::as_tuple(asio::use_awaitable);

Unexpected<Error> transferFailed(const boost::system::error_code& error) {
    return Unexpected{Error{ErrorCode::unavailable, error.message()}};
}

// Any other method, including an empty or lowercase one, is sent as GET.
http::verb verbOf(const std::string& method) {
    if (method == "POST") return http::verb::post;
    if (method == "PUT") return http::verb::put;
    if (method == "DELETE") return http::verb::delete_;
    return http::verb::get;
}

class BeastTransport final : public ServiceTransport {
  public:
    BeastTransport(asio::any_io_executor executor, ServiceOrigin origin, std::chrono::milliseconds limit)
        : m_executor(std::move(executor)), m_origin(std::move(origin)), m_limit(limit),
          m_tls(asio::ssl::context::tls_client) {
        // Certificates are checked against the default trust paths, and a chain that does not
        // verify fails the handshake.
        m_tls.set_default_verify_paths();
        m_tls.set_verify_mode(asio::ssl::verify_peer);
    }

    asio::awaitable<Result<HttpAnswer>> exchange(HttpExchange request) override {
        http::request<http::string_body> message{verbOf(request.method), request.target, 11};
        message.set(http::field::host, hostHeader());
        message.keep_alive(false);
        // Caller headers are set after Host, so a caller-supplied Host replaces the computed one.
        for (const auto& [name, value] : request.headers) message.set(name, value);
        if (request.body) message.body() = std::move(*request.body);
        message.prepare_payload();

        tcp::resolver resolver(m_executor);
        auto [resolveError, endpoints] = co_await resolver.async_resolve(m_origin.host, m_origin.port, tuple);
        if (resolveError) co_return transferFailed(resolveError);

        if (!m_origin.tls) {
            beast::tcp_stream stream(m_executor);
            co_return co_await send(stream, stream, endpoints, message);
        }
        beast::ssl_stream<beast::tcp_stream> stream(m_executor, m_tls);
        // SNI has to be set before the handshake so the server can present the certificate for
        // this host.
        if (!SSL_set_tlsext_host_name(stream.native_handle(), m_origin.host.c_str()))
            co_return Unexpected{Error{ErrorCode::unavailable, "cannot set the TLS server name"}};
        // Adds a host-name match on top of chain verification.
        stream.set_verify_callback(asio::ssl::host_name_verification(m_origin.host));
        co_return co_await send(stream, beast::get_lowest_layer(stream), endpoints, message);
    }

  private:
    template <typename Stream>
    asio::awaitable<Result<HttpAnswer>> send(Stream& stream, beast::tcp_stream& socket,
                                             const tcp::resolver::results_type& endpoints,
                                             http::request<http::string_body>& message) {
        // One deadline, set before connecting and never reset, bounds connect, handshake, write
        // and read together.
        socket.expires_after(m_limit);
        auto [connectError, endpoint] = co_await socket.async_connect(endpoints, tuple);
        if (connectError) co_return transferFailed(connectError);
        // Only the TLS stream has a handshake, and the plain instantiation drops this block at
        // compile time.
        if constexpr (!std::is_same_v<Stream, beast::tcp_stream>) {
            auto [handshakeError] = co_await stream.async_handshake(asio::ssl::stream_base::client, tuple);
            if (handshakeError) co_return transferFailed(handshakeError);
        }
        auto [writeError, written] = co_await http::async_write(stream, message, tuple);
        if (writeError) co_return transferFailed(writeError);
        beast::flat_buffer buffer;
        http::response_parser<http::string_body> parser;
        // A body larger than 8 MiB fails the read instead of growing the buffer without bound.
        parser.body_limit(8 * 1024 * 1024);
        auto [readError, read] = co_await http::async_read(stream, buffer, parser, tuple);
        if (readError) co_return transferFailed(readError);
        auto response = parser.release();
        // Any HTTP status is returned as an answer; only transport failures become errors.
        co_return HttpAnswer{static_cast<int>(response.result_int()), std::move(response.body())};
    }

    std::string hostHeader() const {
        // A colon marks an IPv6 literal, which the Host header must bracket. For example, ::1 on
        // port 8080 gives [::1]:8080.
        const bool ipv6 = m_origin.host.find(':') != std::string::npos;
        std::string host = ipv6 ? "[" + m_origin.host + "]" : m_origin.host;
        // The port is left out when it is the scheme's default, such as 443 with TLS.
        const bool defaultPort = m_origin.port == (m_origin.tls ? "443" : "80");
        return defaultPort ? host : host + ":" + m_origin.port;
    }

    asio::any_io_executor m_executor;
    ServiceOrigin m_origin;
    std::chrono::milliseconds m_limit;
    asio::ssl::context m_tls;
};

// Used when the origin cannot be accepted: every exchange fails at once with the same stored
// reason, without touching the network.
class RefusedTransport final : public ServiceTransport {
  public:
    explicit RefusedTransport(Error reason) : m_reason(std::move(reason)) {}
    asio::awaitable<Result<HttpAnswer>> exchange(HttpExchange) override { co_return Unexpected{m_reason}; }

  private:
    Error m_reason;
};

} // namespace

std::unique_ptr<ServiceTransport> makeBeastTransport(asio::any_io_executor executor, std::string_view origin,
                                                     std::chrono::milliseconds limit) {
    auto parsed = parseServiceOrigin(origin);
    if (!parsed) return std::make_unique<RefusedTransport>(parsed.error());
    return std::make_unique<BeastTransport>(std::move(executor), std::move(*parsed), limit);
}

} // namespace wt
