/*
 * Maps each ErrorCode to the code text of the reply envelope and to its HTTP status. Both switches
 * need a case for every new enumerator.
 */
#include "service/service_error.hpp"

namespace wt::service {

std::string_view codeText(ErrorCode code) {
    switch (code) {
    case ErrorCode::BadRequest: return "BAD_REQUEST";
    case ErrorCode::InvalidPhone: return "INVALID_PHONE";
    case ErrorCode::InvalidPurpose: return "INVALID_PURPOSE";
    case ErrorCode::InvalidCode: return "INVALID_CODE";
    case ErrorCode::CodeExpired: return "CODE_EXPIRED";
    case ErrorCode::ConfirmRequired: return "CONFIRM_REQUIRED";
    case ErrorCode::RateLimited: return "RATE_LIMITED";
    case ErrorCode::DailyLimit: return "DAILY_LIMIT";
    case ErrorCode::Unauthorized: return "UNAUTHORIZED";
    case ErrorCode::Forbidden: return "FORBIDDEN";
    case ErrorCode::NotFound: return "NOT_FOUND";
    case ErrorCode::MethodNotAllowed: return "METHOD_NOT_ALLOWED";
    case ErrorCode::PayloadTooLarge: return "PAYLOAD_TOO_LARGE";
    case ErrorCode::InvalidNickname: return "INVALID_NICKNAME";
    case ErrorCode::InvalidImage: return "INVALID_IMAGE";
    case ErrorCode::ImageTooLarge: return "IMAGE_TOO_LARGE";
    case ErrorCode::SmsFailed: return "SMS_FAILED";
    case ErrorCode::Internal: return "INTERNAL";
    case ErrorCode::Unavailable: return "UNAVAILABLE";
    }
    // Reached only for a value outside the enumerators, such as a cast integer. It falls back to
    // INTERNAL, matching the 500 fallback of httpStatusOf.
    return "INTERNAL";
}

int httpStatusOf(ErrorCode code) {
    switch (code) {
    case ErrorCode::BadRequest:
    case ErrorCode::InvalidPhone:
    case ErrorCode::InvalidPurpose:
    case ErrorCode::InvalidCode:
    case ErrorCode::CodeExpired:
    case ErrorCode::ConfirmRequired:
    case ErrorCode::InvalidNickname:
    // Wrong, expired or missing codes are problems with the request's content and answer 400; 401
    // is kept for Unauthorized alone.
    case ErrorCode::InvalidImage: return 400;
    case ErrorCode::Unauthorized: return 401;
    case ErrorCode::Forbidden: return 403;
    case ErrorCode::NotFound: return 404;
    case ErrorCode::MethodNotAllowed: return 405;
    case ErrorCode::PayloadTooLarge:
    case ErrorCode::ImageTooLarge: return 413;
    case ErrorCode::RateLimited:
    case ErrorCode::DailyLimit: return 429;
    // A failed text answers 502, separate from the service's own 500.
    case ErrorCode::SmsFailed: return 502;
    case ErrorCode::Internal: return 500;
    case ErrorCode::Unavailable: return 503;
    }
    return 500;
}

} // namespace wt::service
