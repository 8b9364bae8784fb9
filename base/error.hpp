#pragma once
// The one closed set of failure kinds every part of the program reports in, after abseil's
// canonical codes. Subsystems with finer distinctions of their own map them into this set in one
// function each; code branches on these codes, never on message text.

#include <optional>
#include <string>
#include <string_view>

namespace wt {

enum class ErrorCode {
    invalidArgument,    // the input breaks a rule, whatever the state; the message says which
    notFound,           // what was asked for does not exist
    unauthenticated,    // no valid sign-in
    permissionDenied,   // signed in, or a file, but not allowed
    unavailable,        // a peer, the network or a resource is away for now; trying again may work
    deadlineExceeded,   // the time allowed ran out before an answer
    resourceExhausted,  // a quota, a limit or the disk is used up
    failedPrecondition, // the state does not allow it (a newer schema, a missing step)
    aborted,            // a conflicting change won; retry from the start
    dataLoss,           // stored data is damaged or lost
    internal,           // a bug or a broken invariant
};

// The wire name of a code: "INVALID_ARGUMENT", "NOT_FOUND", ...
std::string_view errorCodeName(ErrorCode code);
// The code of a wire name; none for a name outside the set.
std::optional<ErrorCode> errorCodeFromName(std::string_view name);

// An expected failure: its kind, and a text for the user (Chinese where the user sees it).
struct Error {
    ErrorCode code;
    std::string message;

    bool operator==(const Error&) const = default;
};

} // namespace wt
