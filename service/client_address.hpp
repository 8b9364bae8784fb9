#pragma once
// Which address a request counts under for the per-address code limit. Behind a load balancer every
// connection comes from the balancer, so the client's own address is the last hop of
// X-Forwarded-For; but anyone can write that header, so it is believed only on a connection from a
// proxy the operator named. Pure.

#include <boost/asio/ip/address.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wt::service {

// `forwardedFor` holds every X-Forwarded-For field of the request in order. From a trusted proxy the
// answer is the last hop of the last field (the one the proxy wrote), when that is an IP address;
// otherwise, and from any other peer, it is the peer's own address.
std::string clientAddressOf(const boost::asio::ip::address& peer,
                            const std::vector<std::string_view>& forwardedFor,
                            const std::vector<boost::asio::ip::address>& trustedProxies);

// A comma-separated list of IP addresses, as the operator writes it; nothing when one is not an
// address.
std::optional<std::vector<boost::asio::ip::address>> parseAddressList(std::string_view text);

} // namespace wt::service
