/*
 * Works out the address a request is counted under, and parses the operator's list of trusted
 * proxies. Both paths normalize addresses with unmapped. As a result, an IPv4 peer seen through a
 * dual-stack socket matches a proxy written in dotted form and is reported in plain IPv4. Nothing
 * is kept between calls.
 */
#include "service/client_address.hpp"

#include <algorithm>

namespace wt::service {
namespace {

// Strips spaces and tabs from both ends; all-blank text becomes empty.
std::string_view trimmed(std::string_view text) {
    auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A dual-stack socket reports an IPv4 peer as ::ffff:a.b.c.d; the operator names it as a.b.c.d.
boost::asio::ip::address unmapped(const boost::asio::ip::address& address) {
    if (address.is_v6() && address.to_v6().is_v4_mapped())
        return boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, address.to_v6());
    return address;
}

std::optional<boost::asio::ip::address> addressOf(std::string_view text) {
    boost::system::error_code error;
    auto address = boost::asio::ip::make_address(std::string(text), error);
    if (error) return std::nullopt;
    return unmapped(address);
}

} // namespace

std::string clientAddressOf(const boost::asio::ip::address& peer,
                            const std::vector<std::string_view>& forwardedFor,
                            const std::vector<boost::asio::ip::address>& trustedProxies) {
    auto direct = unmapped(peer);
    // Proxies are unmapped too, so an entry written as ::ffff:a.b.c.d still matches its peer.
    bool trusted = std::any_of(trustedProxies.begin(), trustedProxies.end(),
                               [&](const auto& proxy) { return unmapped(proxy) == direct; });
    if (!trusted || forwardedFor.empty()) return direct.to_string();
    std::string_view field = forwardedFor.back();
    auto comma = field.rfind(',');
    auto hop = addressOf(trimmed(comma == std::string_view::npos ? field : field.substr(comma + 1)));
    // A hop that is not an IP address, such as a host name or empty text, falls back to the peer
    // instead of failing.
    return (hop ? *hop : direct).to_string();
}

std::optional<std::vector<boost::asio::ip::address>> parseAddressList(std::string_view text) {
    std::vector<boost::asio::ip::address> addresses;
    while (!text.empty()) {
        auto comma = text.find(',');
        auto item = trimmed(text.substr(0, comma));
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        // Empty items are skipped, so "a, ,b" and a trailing comma pass. All-blank text gives an
        // empty list, not nothing.
        if (item.empty()) continue;
        auto address = addressOf(item);
        if (!address) return std::nullopt;
        addresses.push_back(*address);
    }
    return addresses;
}

} // namespace wt::service
