/*
 * Tests the error vocabulary and the TRY macro. ErrorCode values map to upper-case wire names and
 * back, and unknown names give nullopt. A chain of Result-returning calls built with TRY yields
 * the final value or the first error unchanged.
 */
#include "base/result.hpp"

#include <gtest/gtest.h>

namespace wt {
namespace {

TEST(ErrorCode, WireNamesRoundTrip) {
    const struct {
        ErrorCode code;
        std::string_view name;
    } cases[] = {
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errorCodeName(c.code), c.name);
        EXPECT_EQ(errorCodeFromName(c.name), c.code);
    }
    // The lookup is exact: a lower-case spelling and the empty string both find nothing.
    EXPECT_EQ(errorCodeFromName("invalid_argument"), std::nullopt);
    EXPECT_EQ(errorCodeFromName(""), std::nullopt);
}

Result<int> half(int n) {
    // n % 2 is -1 for a negative odd n, which is still non-zero, so negative odd numbers fail as
    // well.
    if (n % 2 != 0) return failure(ErrorCode::invalidArgument, "奇数");
    return n / 2;
}

Result<int> quarter(int n) {
    // TRY unwraps a value or returns the error from quarter at once. quarter(8) takes 8 to 4 to 2,
    // while quarter(6) gets 3 and then fails in the second half(), whose error reaches the caller
    // as it was made.
    const int h = TRY(half(n));
    return TRY(half(h));
}

TEST(Result, TryPassesValuesOnAndStopsAtTheFirstError) {
    EXPECT_EQ(*quarter(8), 2);
    const Result<int> odd = quarter(6);
    ASSERT_FALSE(odd);
    EXPECT_EQ(odd.error(), (Error{ErrorCode::invalidArgument, "奇数"}));
}

} // namespace
} // namespace wt
