#pragma once
// What every request to the account service comes back as: the answer's payload on success, or
// one error whose message is shown to the user as it is.

#include "base/error.hpp"
#include "base/json.hpp"

#include <optional>
#include <string>

namespace wt {

// The codes the client and the sync make themselves or look for in an answer.
inline constexpr struct ServiceCodes {
    const char* unauthorized = "UNAUTHORIZED";
    const char* network = "NETWORK";
    const char* staleSession = "STALE_SESSION";
    const char* notFound = "NOT_FOUND";
    const char* pendingSync = "PENDING_SYNC";
    const char* localChanged = "LOCAL_CHANGED";
} serviceCodes{};

inline constexpr const char* networkMessage = "网络异常，请检查网络后重试";
inline constexpr const char* expiredMessage = "登录已过期";
inline constexpr const char* staleSessionMessage = "账号已切换，请重新操作";

struct ServiceError {
    std::optional<std::string> code; // absent when the service gave none
    std::string message;

    bool operator==(const ServiceError&) const = default;
};

struct ServiceResult {
    Json data;                         // the answer's data on success; null on failure
    std::optional<ServiceError> error; // none on success
    std::optional<Json> revision;      // on success, when the answer carries one
    std::optional<double> modifiedAt;  // likewise
    std::optional<bool> applied;       // likewise

    bool ok() const { return !error; }
    bool hasCode(const char* code) const { return error && error->code == code; }
    static ServiceResult failed(std::optional<std::string> code, std::string message) {
        return ServiceResult{nullptr, ServiceError{std::move(code), std::move(message)}, {}, {}, {}};
    }
};

// The one mapping of a service error into the program's codes, for callers that answer Result.
Error toError(const ServiceError& error);

} // namespace wt
