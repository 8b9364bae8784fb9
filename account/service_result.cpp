/*
 * Maps a service error's code onto the program's ErrorCode. The client-made and sync codes have
 * fixed mappings, any other name goes through errorCodeFromName, and an absent or unknown code
 * becomes failedPrecondition. The message passes through unchanged.
 */
#include "account/service_result.hpp"

namespace wt {

Error toError(const ServiceError& error) {
    const std::string code = error.code.value_or("");
    ErrorCode mapped = ErrorCode::failedPrecondition;
    if (code == serviceCodes.network)
        mapped = ErrorCode::unavailable;
    else if (code == serviceCodes.unauthorized)
        mapped = ErrorCode::unauthenticated;
    else if (code == serviceCodes.staleSession)
        mapped = ErrorCode::aborted;
    else if (code == serviceCodes.notFound)
        mapped = ErrorCode::notFound;
    else if (code == serviceCodes.pendingSync)
        mapped = ErrorCode::unavailable;
    else if (code == serviceCodes.localChanged)
        mapped = ErrorCode::aborted;
    else if (auto known = errorCodeFromName(code))
        mapped = *known;
    return Error{mapped, error.message};
}

} // namespace wt
