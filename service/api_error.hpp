#pragma once
// The service's wire vocabulary: the refusals it answers with, whose `code` texts clients rely on,
// and the one place each maps to the program's canonical codes and to HTTP.

#include "base/result.hpp"

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

namespace wt::service {

enum class ApiCode {
    badRequest,
    invalidPhone,
    invalidPurpose,
    invalidCode,
    codeExpired,
    confirmRequired,
    rateLimited,
    dailyLimit,
    unauthorized,
    forbidden,
    notFound,
    methodNotAllowed,
    payloadTooLarge,
    headersTooLarge,
    uriTooLong,
    notImplemented,
    invalidNickname,
    invalidImage,
    imageTooLarge,
    smsFailed,
    internal,
    unavailable,
};

// A refusal as the client receives it: the code and a message for the user (Chinese).
struct ApiError {
    ApiCode code;
    std::string message;
};

// The envelope's `code` text of a refusal ("BAD_REQUEST", "RATE_LIMITED", ...).
std::string_view codeText(ApiCode code);

// The canonical code of a refusal, for everything inside the program that is not the wire.
ErrorCode errorCodeOf(ApiCode code);

// The HTTP status that carries a refusal.
int httpStatusOf(ApiCode code);

// How a failure inside the service (storage, a peer) reaches the client: what is away for now
// answers UNAVAILABLE (503) with the failure's kind in words; anything else is INTERNAL (500).
ApiError apiErrorOf(const Error& error);

inline Unexpected<ApiError> fail(ApiCode code, std::string message) {
    return Unexpected{ApiError{code, std::move(message)}};
}

// A handler's answer: a value or a refusal. A canonical failure (from the repository) converts
// into its refusal, so `TRY` works on both inside handlers.
template <typename T> class ApiResult : public Result<T, ApiError> {
  public:
    using Result<T, ApiError>::Result;
    ApiResult(Unexpected<Error> failure) : Result<T, ApiError>(Unexpected{apiErrorOf(failure.error)}) {}
};

// Runs `work`, which answers an ApiResult; an exception escaping it is a bug, logged and answered
// as INTERNAL, so one broken request cannot take the service down.
template <typename Work> auto guarded(Work&& work) -> decltype(work()) {
    try {
        return work();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "wagetick-service: request failed: %s\n", error.what());
        return fail(ApiCode::internal, "服务器内部错误，请稍后重试");
    }
}

} // namespace wt::service
