/*
 * Sends one SMS code per call to an HTTP gateway. parseGatewayUrl splits a configured URL into
 * scheme, host, port and target. send builds a JSON POST from those parts, resolves the host and
 * connects over plain TCP or TLS. It then passes the stream to exchange, which writes the request
 * and reads back only the status. Each call makes its own resolver, stream and TLS context, so
 * calls share only the fixed address, token and timeout. Transport failures and non-2xx answers
 * both come back as unavailable.
 */
#include "service/gateway_sms_sender.hpp"

#include "base/json.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <optional>

namespace wt::service {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

namespace {

// Returns errors as tuple elements instead of throwing, so each step can turn its error_code into
// a Result.
constexpr auto asTuple = asio::as_tuple(asio::use_awaitable);

// Shared by the plain and TLS streams. Any HTTP status counts as success here; the caller judges
// it.
template <typename Stream>
asio::awaitable<Result<int>> exchange(Stream& stream, http::request<http::string_body>& request) {
    auto [writeError, written] = co_await http::async_write(stream, request, asTuple);
    if (writeError)
        co_return wt::failure(ErrorCode::unavailable, "SMS gateway write failed: " + writeError.message());
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    auto [readError, read] = co_await http::async_read(stream, buffer, response, asTuple);
    if (readError)
        co_return wt::failure(ErrorCode::unavailable, "SMS gateway read failed: " + readError.message());
    co_return static_cast<int>(response.result_int());
}

} // namespace

std::optional<GatewayAddress> parseGatewayUrl(const std::string& url) {
    GatewayAddress address;
    std::string rest;
    // The scheme prefixes match exactly and case-sensitively; any other URL is refused.
    if (url.rfind("https://", 0) == 0) {
        address.tls = true;
        rest = url.substr(8);
    } else if (url.rfind("http://", 0) == 0) {
        rest = url.substr(7);
    } else {
        return std::nullopt;
    }
    auto slash = rest.find('/');
    std::string authority = rest.substr(0, slash);
    // The target keeps the path and query as written; a URL with no path posts to "/".
    address.target = slash == std::string::npos ? "/" : rest.substr(slash);
    const std::string defaultPort = address.tls ? "443" : "80";
    if (!authority.empty() && authority.front() == '[') {
        // An IPv6 literal: the resolver wants it without its brackets.
        auto close = authority.find(']');
        if (close == std::string::npos) return std::nullopt;
        // "[::1]:8443" gives host "::1" and port "8443"; anything after ']' other than ":port" is
        // refused.
        address.host = authority.substr(1, close - 1);
        auto after = authority.substr(close + 1);
        if (after.empty())
            address.port = defaultPort;
        else if (after.front() == ':')
            address.port = after.substr(1);
        else
            return std::nullopt;
    } else if (auto colon = authority.rfind(':'); colon != std::string::npos) {
        // The last colon separates the port: "gateway:8080" gives host "gateway" and port "8080".
        // A trailing colon leaves an empty port, refused below.
        address.host = authority.substr(0, colon);
        address.port = authority.substr(colon + 1);
    } else {
        address.host = authority;
        address.port = defaultPort;
    }
    if (address.host.empty() || address.port.empty()) return std::nullopt;
    return address;
}

GatewaySmsSender::GatewaySmsSender(GatewayAddress address, std::string bearerToken,
                                   std::chrono::milliseconds timeout)
    : m_address(std::move(address)), m_bearerToken(std::move(bearerToken)), m_timeout(timeout) {}

asio::awaitable<Result<Ok>> GatewaySmsSender::send(const SmsMessage& message) {
    Json body = Json::object();
    body["phone"] = message.phone;
    body["code"] = message.code;
    body["purpose"] = message.purpose;

    // Version 11 is HTTP/1.1 in Beast's numbering.
    http::request<http::string_body> request{http::verb::post, m_address.target, 11};
    // Hosts containing a colon are IPv6 literals, and the Host header needs them back in brackets.
    request.set(http::field::host,
                m_address.host.find(':') == std::string::npos ? m_address.host : "[" + m_address.host + "]");
    request.set(http::field::content_type, "application/json");
    request.set(http::field::user_agent, "wagetick-service");
    if (!m_bearerToken.empty()) request.set(http::field::authorization, "Bearer " + m_bearerToken);
    request.body() = toJsonText(body);
    // Sets Content-Length from the body.
    request.prepare_payload();

    auto executor = co_await asio::this_coro::executor;
    asio::ip::tcp::resolver resolver(executor);
    // Resolution runs before any deadline is set, so the timeout starts at connecting.
    auto [resolveError, endpoints] = co_await resolver.async_resolve(m_address.host, m_address.port, asTuple);
    if (resolveError)
        co_return wt::failure(ErrorCode::unavailable, "SMS gateway unreachable: " + resolveError.message());

    Result<int> status = wt::failure(ErrorCode::internal, "no exchange");
    if (!m_address.tls) {
        beast::tcp_stream stream(executor);
        // One deadline set before connecting stays armed through connect, write and read.
        stream.expires_after(m_timeout);
        auto [connectError, connected] = co_await stream.async_connect(endpoints, asTuple);
        if (connectError)
            co_return wt::failure(ErrorCode::unavailable,
                                  "SMS gateway unreachable: " + connectError.message());
        status = co_await exchange(stream, request);
    } else {
        asio::ssl::context tls(asio::ssl::context::tls_client);
        tls.set_default_verify_paths();
        // The peer's certificate must chain to the system's default trust store, and the callback
        // below also checks its name against the host.
        tls.set_verify_mode(asio::ssl::verify_peer);
        beast::ssl_stream<beast::tcp_stream> stream(executor, tls);
        stream.set_verify_callback(asio::ssl::host_name_verification(m_address.host));
        // Sends the host as the TLS server name; it must be set before the handshake that carries
        // it.
        if (!SSL_set_tlsext_host_name(stream.native_handle(), m_address.host.c_str()))
            co_return wt::failure(ErrorCode::internal, "cannot set the TLS server name");
        // The expiry sits on the underlying TCP stream, so one deadline spans connect, handshake,
        // write and read.
        beast::get_lowest_layer(stream).expires_after(m_timeout);
        auto [connectError, connected] =
            co_await beast::get_lowest_layer(stream).async_connect(endpoints, asTuple);
        if (connectError)
            co_return wt::failure(ErrorCode::unavailable,
                                  "SMS gateway unreachable: " + connectError.message());
        auto [handshakeError] = co_await stream.async_handshake(asio::ssl::stream_base::client, asTuple);
        if (handshakeError)
            co_return wt::failure(ErrorCode::unavailable,
                                  "SMS gateway TLS failed: " + handshakeError.message());
        status = co_await exchange(stream, request);
    }
    if (!status) co_return Unexpected{std::move(status).error()};
    // Only 2xx counts as delivered; a 302 or a 500 becomes unavailable.
    if (*status < 200 || *status > 299)
        co_return wt::failure(ErrorCode::unavailable, "SMS gateway answered HTTP " + std::to_string(*status));
    co_return Ok{};
}

} // namespace wt::service
