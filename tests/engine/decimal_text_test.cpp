/*
 * Checks that parseDecimal accepts only plain ASCII decimal text: optional surrounding spaces, a
 * sign, a leading or trailing point and an exponent. It returns no value for empty or blank text,
 * words such as NaN, hex, grouped digits, trailing characters, non-ASCII digits and results beyond
 * the double range.
 */
#include "engine/decimal_text.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace wt {
namespace {

TEST(ParseDecimal, ReadsDecimalNotationOnly) {
    const struct {
        std::string text;
        std::optional<double> expected;
    } cases[] = {
        {"12", 12},
        {" 1234.5 ", 1234.5},
        {"-5", -5},
        {"+7", 7},
        {".5", 0.5},
        {"7.", 7},
        {"1e3", 1000},
        {"2E-2", 0.02},
        {"1e20", 1e20},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"abc", std::nullopt},
        {"NaN", std::nullopt},
        {"Infinity", std::nullopt},
        {"0x10", std::nullopt},
        {"1e309", std::nullopt},
        {"-1e309", std::nullopt},
        {"1,000", std::nullopt},
        {"12abc", std::nullopt},
        {"1e", std::nullopt},
        {".", std::nullopt},
        {"--5", std::nullopt},
        {"１２", std::nullopt}, // full-width digits
        {"\xF0\x9F\x92\xB0", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseDecimal(c.text), c.expected);
    }
}

} // namespace
} // namespace wt
