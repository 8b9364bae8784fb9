/*
 * Maps each error code to its upper-case wire name and back through one fixed table, searched
 * linearly in both directions, so the two functions stay inverse as long as each code and each
 * name appears once.
 */
#include "base/error.hpp"

#include <array>
#include <utility>

namespace wt {

namespace {

constexpr std::array<std::pair<ErrorCode, std::string_view>, 11> names{{
    {ErrorCode::invalidArgument, "INVALID_ARGUMENT"},
    {ErrorCode::notFound, "NOT_FOUND"},
    {ErrorCode::unauthenticated, "UNAUTHENTICATED"},
    {ErrorCode::permissionDenied, "PERMISSION_DENIED"},
    {ErrorCode::unavailable, "UNAVAILABLE"},
    {ErrorCode::deadlineExceeded, "DEADLINE_EXCEEDED"},
    {ErrorCode::resourceExhausted, "RESOURCE_EXHAUSTED"},
    {ErrorCode::failedPrecondition, "FAILED_PRECONDITION"},
    {ErrorCode::aborted, "ABORTED"},
    {ErrorCode::dataLoss, "DATA_LOSS"},
    {ErrorCode::internal, "INTERNAL"},
}};

} // namespace

std::string_view errorCodeName(ErrorCode code) {
    for (const auto& [c, name] : names) {
        if (c == code) return name;
    }
    // Every enumerator has an entry in the table, so this is reached only for a value outside the
    // enum's named ones.
    return "INTERNAL";
}

std::optional<ErrorCode> errorCodeFromName(std::string_view name) {
    for (const auto& [code, n] : names) {
        if (n == name) return code;
    }
    // Matching is exact and case-sensitive, so "not_found" or a padded name gives no code.
    return std::nullopt;
}

} // namespace wt
