/*
 * Builds the entry page's content security policy from fixed directives and the account service's
 * origin.
 */
#include "host/content_policy.hpp"

namespace wt {

std::string contentSecurityPolicy(std::string_view serviceOrigin) {
    std::string origin(serviceOrigin);
    // An empty origin adds nothing; otherwise it is appended, after a space, to both img-src and
    // connect-src.
    std::string extra = origin.empty() ? "" : " " + origin;
    return "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data: "
           "blob:" +
           extra + "; connect-src 'self'" + extra +
           "; font-src 'self' data:; object-src 'none'; base-uri 'self'; form-action 'none'";
}

} // namespace wt
