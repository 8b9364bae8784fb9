/*
 * Sends one request over a fresh loopback TCP connection and reads exactly one response. The
 * call's method, target, JSON content type, optional bearer token, extra headers and body go out
 * with Content-Length set by prepare_payload. The answer carries the status, headers keyed by
 * lower-cased name, the raw body, and the body parsed as JSON, or null when it does not parse.
 */
#include "tests/service/http_client.hpp"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <cctype>

namespace wt::service::testing {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

HttpAnswer send(unsigned short port, const HttpCall& call) {
    asio::io_context io;
    beast::tcp_stream stream(io);
    stream.connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    http::request<http::string_body> request{http::string_to_verb(call.method), call.target, 11};
    request.set(http::field::host, "127.0.0.1");
    request.set(http::field::content_type, "application/json");
    if (!call.token.empty()) request.set(http::field::authorization, "Bearer " + call.token);
    // Extra headers are set after the defaults, so a header of the same name replaces the default
    // one.
    for (const auto& [name, value] : call.headers) request.set(name, value);
    if (call.body) request.body() = *call.body;
    request.prepare_payload();
    http::write(stream, request);

    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    // Raises Beast's default body limit so responses up to 16 MiB can be read instead of failing.
    parser.body_limit(16 * 1024 * 1024);
    http::read(stream, buffer, parser);
    auto& response = parser.get();
    HttpAnswer answer;
    answer.status = static_cast<int>(response.result_int());
    for (const auto& field : response) {
        std::string name(field.name_string());
        // Lower-casing lets tests look headers up as "content-type" whatever casing the service
        // used.
        for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        answer.headers[name] = std::string(field.value());
    }
    answer.body = response.body();
    auto parsed = parseJson(answer.body);
    answer.json = parsed ? *parsed : Json(nullptr);
    // Shutdown errors are ignored because the answer has already been read in full.
    beast::error_code ignored;
    stream.socket().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    return answer;
}

} // namespace wt::service::testing
