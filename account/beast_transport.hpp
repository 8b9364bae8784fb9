#pragma once
// The transport to the real service: HTTP/1.1, one connection per request, over TLS for an https
// origin (the peer verified against the system's trust store, with SNI and a host-name check) and
// plain only for a loopback http origin. Core thread only.

#include "account/service_transport.hpp"

#include <boost/asio/any_io_executor.hpp>

#include <chrono>
#include <memory>
#include <string_view>

namespace wt {

// An origin the client must refuse (malformed, or plain http to a host that is not loopback)
// gives a transport whose every exchange fails. `limit` bounds each socket operation as well, so a
// peer that ignores cancellation cannot hold an exchange beyond it.
std::unique_ptr<ServiceTransport> makeBeastTransport(boost::asio::any_io_executor executor,
                                                     std::string_view origin,
                                                     std::chrono::milliseconds limit);

} // namespace wt
