#include "service/gateway_sms_sender.hpp"

#include "base/json.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <exception>
#include <optional>

namespace wt::service {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

namespace {

template <typename Stream>
asio::awaitable<int> exchange(Stream& stream, beast::tcp_stream& lowest, http::request<http::string_body>& request,
                              std::chrono::milliseconds timeout) {
    lowest.expires_after(timeout);
    co_await http::async_write(stream, request, asio::use_awaitable);
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    co_await http::async_read(stream, buffer, response, asio::use_awaitable);
    co_return static_cast<int>(response.result_int());
}

} // namespace

std::optional<GatewayAddress> parseGatewayUrl(const std::string& url) {
    GatewayAddress address;
    std::string rest;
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
    address.target = slash == std::string::npos ? "/" : rest.substr(slash);
    const std::string defaultPort = address.tls ? "443" : "80";
    if (!authority.empty() && authority.front() == '[') {
        // An IPv6 literal: the resolver wants it without its brackets.
        auto close = authority.find(']');
        if (close == std::string::npos) return std::nullopt;
        address.host = authority.substr(1, close - 1);
        auto after = authority.substr(close + 1);
        if (after.empty())
            address.port = defaultPort;
        else if (after.front() == ':')
            address.port = after.substr(1);
        else
            return std::nullopt;
    } else if (auto colon = authority.rfind(':'); colon != std::string::npos) {
        address.host = authority.substr(0, colon);
        address.port = authority.substr(colon + 1);
    } else {
        address.host = authority;
        address.port = defaultPort;
    }
    if (address.host.empty() || address.port.empty()) return std::nullopt;
    return address;
}

GatewaySmsSender::GatewaySmsSender(GatewayAddress address, std::string bearerToken, std::chrono::milliseconds timeout)
    : m_address(std::move(address)), m_bearerToken(std::move(bearerToken)), m_timeout(timeout) {}

Result<Ok> GatewaySmsSender::send(const SmsMessage& message) {
    Json body = Json::object();
    body["phone"] = message.phone;
    body["code"] = message.code;
    body["purpose"] = message.purpose;

    http::request<http::string_body> request{http::verb::post, m_address.target, 11};
    request.set(http::field::host, m_address.host.find(':') == std::string::npos ? m_address.host
                                                                                  : "[" + m_address.host + "]");
    request.set(http::field::content_type, "application/json");
    request.set(http::field::user_agent, "wagetick-service");
    if (!m_bearerToken.empty()) request.set(http::field::authorization, "Bearer " + m_bearerToken);
    request.body() = toJsonText(body);
    request.prepare_payload();

    asio::io_context io;
    std::optional<int> status;
    std::string failure;
    auto run = [&]() -> asio::awaitable<void> {
        asio::ip::tcp::resolver resolver(io);
        auto endpoints = co_await resolver.async_resolve(m_address.host, m_address.port, asio::use_awaitable);
        if (!m_address.tls) {
            beast::tcp_stream stream(io);
            stream.expires_after(m_timeout);
            co_await stream.async_connect(endpoints, asio::use_awaitable);
            status = co_await exchange(stream, stream, request, m_timeout);
            co_return;
        }
        asio::ssl::context tls(asio::ssl::context::tls_client);
        tls.set_default_verify_paths();
        tls.set_verify_mode(asio::ssl::verify_peer);
        beast::ssl_stream<beast::tcp_stream> stream(io, tls);
        stream.set_verify_callback(asio::ssl::host_name_verification(m_address.host));
        if (!SSL_set_tlsext_host_name(stream.native_handle(), m_address.host.c_str()))
            throw std::runtime_error("cannot set the TLS server name");
        beast::get_lowest_layer(stream).expires_after(m_timeout);
        co_await beast::get_lowest_layer(stream).async_connect(endpoints, asio::use_awaitable);
        co_await stream.async_handshake(asio::ssl::stream_base::client, asio::use_awaitable);
        status = co_await exchange(stream, beast::get_lowest_layer(stream), request, m_timeout);
    };
    asio::co_spawn(io, run(), [&](std::exception_ptr error) {
        if (!error) return;
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            failure = e.what();
        }
    });
    io.run();

    if (!status) return wt::failure(ErrorCode::unavailable, "SMS gateway unreachable: " + failure);
    if (*status < 200 || *status > 299)
        return wt::failure(ErrorCode::unavailable, "SMS gateway answered HTTP " + std::to_string(*status));
    return Ok{};
}

} // namespace wt::service
