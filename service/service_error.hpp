#pragma once
// The closed set of refusals the service answers with, and the one place that maps them to HTTP.

#include "base/result.hpp"

#include <string>
#include <string_view>

namespace wt::service {

enum class ErrorCode {
    BadRequest,
    InvalidPhone,
    InvalidPurpose,
    InvalidCode,
    CodeExpired,
    ConfirmRequired,
    RateLimited,
    DailyLimit,
    Unauthorized,
    Forbidden,
    NotFound,
    MethodNotAllowed,
    PayloadTooLarge,
    InvalidNickname,
    InvalidImage,
    ImageTooLarge,
    SmsFailed,
    Internal,
    Unavailable,
};

using ServiceError = CodedError<ErrorCode>;

template <typename T> using ServiceResult = Result<T, ServiceError>;

// The envelope's `code` text of an error.
std::string_view codeText(ErrorCode code);

// The HTTP status that carries an error.
int httpStatusOf(ErrorCode code);

inline Unexpected<ServiceError> fail(ErrorCode code, std::string message) {
    return Unexpected{ServiceError{code, std::move(message)}};
}

} // namespace wt::service
