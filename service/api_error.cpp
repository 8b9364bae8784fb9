/*
 * Maps each refusal to its wire text, its canonical ErrorCode and its HTTP status through three
 * separate switches over ApiCode. apiErrorOf goes the other way, turning a canonical failure into
 * a refusal. It logs the failure and picks UNAVAILABLE or INTERNAL by kind.
 */
#include "service/api_error.hpp"

#include <cstdio>

namespace wt::service {

// Gives the envelope's code text of each refusal. The switch has no default, so a compiler can
// warn about an enumerator left out. The trailing return covers any value outside the enumeration.
std::string_view codeText(ApiCode code) {
    switch (code) {
    case ApiCode::badRequest: return "BAD_REQUEST";
    case ApiCode::invalidPhone: return "INVALID_PHONE";
    case ApiCode::invalidPurpose: return "INVALID_PURPOSE";
    case ApiCode::invalidCode: return "INVALID_CODE";
    case ApiCode::codeExpired: return "CODE_EXPIRED";
    case ApiCode::confirmRequired: return "CONFIRM_REQUIRED";
    case ApiCode::rateLimited: return "RATE_LIMITED";
    case ApiCode::dailyLimit: return "DAILY_LIMIT";
    case ApiCode::unauthorized: return "UNAUTHORIZED";
    case ApiCode::forbidden: return "FORBIDDEN";
    case ApiCode::notFound: return "NOT_FOUND";
    case ApiCode::methodNotAllowed: return "METHOD_NOT_ALLOWED";
    case ApiCode::payloadTooLarge: return "PAYLOAD_TOO_LARGE";
    case ApiCode::headersTooLarge: return "HEADERS_TOO_LARGE";
    case ApiCode::uriTooLong: return "URI_TOO_LONG";
    case ApiCode::notImplemented: return "NOT_IMPLEMENTED";
    case ApiCode::invalidNickname: return "INVALID_NICKNAME";
    case ApiCode::invalidImage: return "INVALID_IMAGE";
    case ApiCode::imageTooLarge: return "IMAGE_TOO_LARGE";
    case ApiCode::smsFailed: return "SMS_FAILED";
    case ApiCode::internal: return "INTERNAL";
    case ApiCode::unavailable: return "UNAVAILABLE";
    }
    return "INTERNAL";
}

// notImplemented maps to failedPrecondition here but to 501 in httpStatusOf, and codeExpired maps
// to failedPrecondition here but to 400 there; the two mappings are independent.
ErrorCode errorCodeOf(ApiCode code) {
    switch (code) {
    case ApiCode::badRequest:
    case ApiCode::invalidPhone:
    case ApiCode::invalidPurpose:
    case ApiCode::invalidCode:
    case ApiCode::confirmRequired:
    // A wrong method counts as a bad argument inside the program, yet goes out as 405.
    case ApiCode::methodNotAllowed:
    case ApiCode::invalidNickname:
    case ApiCode::invalidImage: return ErrorCode::invalidArgument;
    case ApiCode::codeExpired: return ErrorCode::failedPrecondition;
    case ApiCode::rateLimited:
    case ApiCode::dailyLimit:
    case ApiCode::payloadTooLarge:
    case ApiCode::headersTooLarge:
    case ApiCode::uriTooLong:
    case ApiCode::imageTooLarge: return ErrorCode::resourceExhausted;
    case ApiCode::unauthorized: return ErrorCode::unauthenticated;
    case ApiCode::forbidden: return ErrorCode::permissionDenied;
    case ApiCode::notFound: return ErrorCode::notFound;
    case ApiCode::notImplemented: return ErrorCode::failedPrecondition;
    case ApiCode::smsFailed:
    case ApiCode::unavailable: return ErrorCode::unavailable;
    case ApiCode::internal: return ErrorCode::internal;
    }
    return ErrorCode::internal;
}

// The HTTP status that carries each refusal. rateLimited and dailyLimit share 429, and smsFailed
// gets 502.
int httpStatusOf(ApiCode code) {
    switch (code) {
    case ApiCode::badRequest:
    case ApiCode::invalidPhone:
    case ApiCode::invalidPurpose:
    case ApiCode::invalidCode:
    case ApiCode::codeExpired:
    case ApiCode::confirmRequired:
    case ApiCode::invalidNickname:
    case ApiCode::invalidImage: return 400;
    case ApiCode::unauthorized: return 401;
    case ApiCode::forbidden: return 403;
    case ApiCode::notFound: return 404;
    case ApiCode::methodNotAllowed: return 405;
    case ApiCode::payloadTooLarge:
    case ApiCode::imageTooLarge: return 413;
    case ApiCode::uriTooLong: return 414;
    case ApiCode::rateLimited:
    case ApiCode::dailyLimit: return 429;
    case ApiCode::headersTooLarge: return 431;
    case ApiCode::internal: return 500;
    case ApiCode::notImplemented: return 501;
    case ApiCode::smsFailed: return 502;
    case ApiCode::unavailable: return 503;
    }
    return 500;
}

// Turns a canonical failure from inside the service into a client refusal. The original code and
// message go to stderr first.
ApiError apiErrorOf(const Error& error) {
    // The operator's log gets the database's own words; the client gets words meant for a user.
    std::fprintf(stderr, "wagetick-service: %s: %s\n", std::string(errorCodeName(error.code)).c_str(),
                 error.message.c_str());
    // Failures of a passing kind (unavailable, deadline exceeded, storage full, storage not
    // writable) all answer UNAVAILABLE (503) with a message naming the kind. Every other code
    // answers INTERNAL (500).
    switch (error.code) {
    case ErrorCode::unavailable:
    case ErrorCode::deadlineExceeded: return {ApiCode::unavailable, "服务暂时不可用，请稍后重试"};
    case ErrorCode::resourceExhausted: return {ApiCode::unavailable, "服务器存储空间不足，请稍后重试"};
    case ErrorCode::permissionDenied: return {ApiCode::unavailable, "服务器存储暂时无法写入，请稍后重试"};
    default: return {ApiCode::internal, "服务器内部错误，请稍后重试"};
    }
}

} // namespace wt::service
