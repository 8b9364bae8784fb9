#pragma once
// The account service's origin, as the build settings name it: "https://host[:port]", or
// "http://host[:port]" for a loopback host only.

#include "base/result.hpp"

#include <string>
#include <string_view>

namespace wt {

struct ServiceOrigin {
    bool tls = true;
    std::string host; // without brackets for an IPv6 address
    std::string port; // "443" or "80" when the origin names none
};

// An origin that is malformed, or plain http to a host that is not loopback, answers
// invalidArgument.
Result<ServiceOrigin> parseServiceOrigin(std::string_view origin);

bool isLoopbackHost(std::string_view host);

} // namespace wt
