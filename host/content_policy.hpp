#pragma once
// The content security policy the entry page is served with.

#include <string>
#include <string_view>

namespace wt {

// The interface may reach its own origin and the account service's origin, nothing else.
std::string contentSecurityPolicy(std::string_view serviceOrigin);

} // namespace wt
