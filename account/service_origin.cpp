/*
 * Parses the service origin into scheme, host and port by hand. The scheme prefix picks TLS, and a
 * bracketed host is taken as an IPv6 literal. Otherwise the first colon splits host from port.
 * Host and port characters are then checked, plain http is refused unless isLoopbackHost accepts
 * the host, and a missing port defaults from the scheme.
 */
#include "account/service_origin.hpp"

#include <boost/asio/ip/address.hpp>

#include <algorithm>
#include <cctype>

namespace wt {

bool isLoopbackHost(std::string_view host) {
    if (host == "localhost") return true;
    boost::system::error_code error;
    const auto address = boost::asio::ip::make_address(std::string(host), error);
    return !error && address.is_loopback();
}

Result<ServiceOrigin> parseServiceOrigin(std::string_view origin) {
    ServiceOrigin parsed;
    std::string_view rest;
    if (origin.starts_with("https://")) {
        rest = origin.substr(8);
    } else if (origin.starts_with("http://")) {
        parsed.tls = false;
        rest = origin.substr(7);
    } else {
        return failure(ErrorCode::invalidArgument, "service origin must start with https:// or http://");
    }
    std::string_view host = rest;
    std::string_view port;
    // Brackets keep an IPv6 address's colons out of the port split: [::1]:8080 gives host ::1 and
    // port 8080, and [::1] alone gives no port.
    if (rest.starts_with("[")) {
        const auto close = rest.find(']');
        if (close == std::string_view::npos)
            return failure(ErrorCode::invalidArgument, "service origin has an unclosed [");
        host = rest.substr(1, close - 1);
        const auto after = rest.substr(close + 1);
        if (!after.empty()) {
            if (!after.starts_with(":"))
                return failure(ErrorCode::invalidArgument, "service origin has text after its host");
            port = after.substr(1);
        }
    } else if (const auto colon = rest.find(':'); colon != std::string_view::npos) {
        host = rest.substr(0, colon);
        port = rest.substr(colon + 1);
    }
    const auto hostChar = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':';
    };
    // Colons are allowed for bracketed IPv6 hosts. A path such as host/api fails here because '/'
    // is not a host character.
    if (host.empty() || !std::all_of(host.begin(), host.end(), hostChar))
        return failure(ErrorCode::invalidArgument, "service origin has no valid host");
    // Digits only, at most five. An empty port after a colon, as in host:, passes and gets the
    // default below.
    if (!port.empty() && (port.size() > 5 || !std::all_of(port.begin(), port.end(),
                                                          [](char c) { return c >= '0' && c <= '9'; })))
        return failure(ErrorCode::invalidArgument, "service origin has no valid port");
    if (!parsed.tls && !isLoopbackHost(host))
        return failure(ErrorCode::invalidArgument,
                       "plain http is allowed only for a loopback service origin");
    parsed.host = std::string(host);
    parsed.port = port.empty() ? (parsed.tls ? "443" : "80") : std::string(port);
    return parsed;
}

} // namespace wt
