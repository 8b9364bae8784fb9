/*
 * Checks the JSON and text layer against JavaScript's behaviour. formatNumber and toFixed are
 * compared with the text JavaScript gives for numbers. parseJson with toJsonText and
 * toPrettyJsonText is compared with JSON.parse and JSON.stringify: member order, duplicate keys,
 * numbers read as doubles, out-of-range numbers, lone surrogate escapes and a nesting limit.
 * utf16Length counts UTF-16 code units.
 */
#include "base/json.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace wt {
namespace {

// The table shows shortest round-trip digits (0.1 + 0.2), fixed notation from 1e-6 up to below
// 1e21 and exponent form outside it with an explicit "+" sign, "0" for negative zero, and the
// words NaN and Infinity.
TEST(FormatNumber, MatchesJavaScript) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {1.0, "1"},
        {-1.0, "-1"},
        {1.5, "1.5"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1e21, "1e+21"},
        {1e-7, "1e-7"},
        {1.5e-7, "1.5e-7"},
        {123456789012345680000.0, "123456789012345680000"},
        {5e-324, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {0.000001, "0.000001"},
        {100.0, "100"},
        {93.75, "93.75"},
        {-2.5e-10, "-2.5e-10"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(formatNumber(c.value), c.text);
    }
}

// Rounding acts on the stored binary value, not on the decimal literal. 1.005 is stored just below
// its literal and gives "1.00", while the exact tie 0.125 goes up and -0.125 goes down to "-0.13".
// From 1e21 up, the result falls back to exponent form.
TEST(ToFixed, RoundsTheExactValueHalfAwayFromZero) {
    const struct {
        double value;
        int digits;
        const char* text;
    } cases[] = {
        {1.005, 2, "1.00"}, // 1.00499999999999989...
        {0.125, 2, "0.13"}, // an exact tie goes up
        {0.375, 2, "0.38"},       {999.999, 2, "1000.00"}, {2.5, 0, "3"},        {0.0, 3, "0.000"},
        {-0.0, 2, "0.00"},        {93.75, 3, "93.750"},    {-0.125, 2, "-0.13"}, {1e21, 2, "1e+21"},
        {123.456, 4, "123.4560"}, {0.00005, 4, "0.0001"}, // 5.00000000000000023960868e-05
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(toFixed(c.value, c.digits), c.text);
    }
}

// Members stay in the order written ("b" before "a"), non-ASCII text is written raw, only quote
// and control characters are escaped, and the pretty form indents by two spaces and leaves an
// empty object as "{}".
TEST(Json, WritesLikeJsonStringify) {
    const auto value =
        parseJson(R"({"b":1,"a":[1.5,true,null,"x\"y\n"],"c":{"z":"工资 😀"},"d":1e21,"e":{}})");
    ASSERT_TRUE(value);
    EXPECT_EQ(toJsonText(*value),
              R"({"b":1,"a":[1.5,true,null,"x\"y\n"],"c":{"z":"工资 😀"},"d":1e+21,"e":{}})");
    EXPECT_EQ(toPrettyJsonText(*value), "{\n  \"b\": 1,\n  \"a\": [\n    1.5,\n    true,\n    null,\n"
                                        "    \"x\\\"y\\n\"\n  ],\n  \"c\": {\n    \"z\": \"工资 😀\"\n  },\n"
                                        "  \"d\": 1e+21,\n  \"e\": {}\n}");
}

TEST(Json, RoundTripsAndReadsNumbersAsDoubles) {
    for (const char* text : {R"([0,-1,0.1,1e-7,5e-324,123456789012345680000])", R"({"k":"\u0001"})", R"("")",
                             R"({"z":1,"a":2,"m":{"y":[],"x":null}})"}) {
        SCOPED_TRACE(text);
        const auto value = parseJson(text);
        ASSERT_TRUE(value);
        EXPECT_EQ(toJsonText(*value), text);
        // Writing the reparsed text again must give the same text, so a round trip is stable after
        // one pass.
        EXPECT_EQ(toJsonText(*parseJson(toJsonText(*value))), text);
    }
    // JavaScript cannot hold 2^53 + 1; it reads the nearest double.
    EXPECT_EQ(toJsonText(*parseJson("9007199254740993")), "9007199254740992");
    // Even an integer literal is stored as a floating-point number.
    EXPECT_TRUE(parseJson("12")->is_number_float());
    // Of a repeated member the last value wins, in the first one's place.
    EXPECT_EQ(toJsonText(*parseJson(R"({"a":1,"b":2,"a":3})")), R"({"a":3,"b":2})");
}

TEST(Json, RefusesWhatIsNotJson) {
    for (const char* text : {"", "{", "[1,]", "NaN", "{'a':1}", "1 2", "\xff", "1e400x", "[01e400]", "-",
                             "[1e]", "\"\\ud800", "\"\\ud80\"", "\"\\ud800\\u\""}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parseJson(text));
    }
}

// Numbers too large for a double are read as infinity of the matching sign rather than refused,
// and too-small ones become 0. They stay floating-point numbers in their places among the finite
// ones.
TEST(Json, ReadsNumbersBeyondADoubleAsInfinity) {
    const double infinity = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        std::string text;
        std::vector<double> numbers;
    } cases[] = {
        {"positive", "[1e400]", {infinity}},
        {"negative", "[-1e400]", {-infinity}},
        {"capital exponent", "[1E+309]", {infinity}},
        {"309 digits", "[" + std::string(309, '9') + "]", {infinity}},
        {"beside finite numbers, in place",
         "[1,-1e400,2.5,1e999,0,1e308]",
         {1, -infinity, 2.5, infinity, 0, 1e308}},
        {"underflow is zero", "[1e-400]", {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto value = parseJson(c.text);
        ASSERT_TRUE(value);
        ASSERT_EQ(value->size(), c.numbers.size());
        for (std::size_t i = 0; i < c.numbers.size(); ++i) {
            EXPECT_TRUE((*value)[i].is_number_float());
            EXPECT_EQ((*value)[i].get<double>(), c.numbers[i]) << i;
        }
    }
    // Members keep their places; JSON.stringify writes the infinite ones as null.
    const auto record = parseJson(R"({"a":1e400,"b":{"c":[-1e400,"1e400"]},"d":7})");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->at("a").get<double>(), infinity);
    // A string spelling "1e400" stays a string; only numbers are affected.
    EXPECT_EQ(toJsonText(*record), R"({"a":null,"b":{"c":[null,"1e400"]},"d":7})");
}

TEST(Json, ReadsLoneSurrogateEscapesAsReplacementCharacter) {
    const struct {
        const char* name;
        const char* text;
        const char* read;
    } cases[] = {
        {"lone high", R"("\ud800")", "\xEF\xBF\xBD"},
        {"lone low, capital digits", R"("\uDFFF")", "\xEF\xBF\xBD"},
        {"high before text", R"("a\ud83dz")", "a\xEF\xBF\xBDz"},
        {"two highs", R"("\ud83d\ud83d")", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"pair stays a pair", R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},
        {"low then pair", R"("\ude00\ud83d\ude00")", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
        {"escaped backslash is no escape", R"("\\ud800")", "\\ud800"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto value = parseJson(c.text);
        ASSERT_TRUE(value);
        EXPECT_EQ(value->get<std::string>(), c.read);
        EXPECT_EQ(toJsonText(*parseJson(toJsonText(*value))), toJsonText(*value));
    }
    const auto record = parseJson(R"({"\ud800":"\udc00x","n":1e400})");
    ASSERT_TRUE(record);
    EXPECT_EQ(toJsonText(*record), "{\"\xEF\xBF\xBD\":\"\xEF\xBF\xBDx\",\"n\":null}");
    EXPECT_EQ(utf16Length(record->at("\xEF\xBF\xBD").get<std::string>()), 2u);
}

// 1000 levels are accepted and 1001 are refused. A depth of 100000 inside an object must be
// refused without a crash, and brackets inside a string are not nesting.
TEST(Json, RefusesNestingThatCouldOverflowTheStack) {
    const auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_TRUE(parseJson(nested(1000)));
    EXPECT_FALSE(parseJson(nested(1001)));
    EXPECT_FALSE(parseJson("{\"x\":" + nested(100000) + "}"));
    // Brackets inside strings do not count.
    EXPECT_TRUE(parseJson("\"" + std::string(5000, '[') + "\\\"\""));
}

// Non-finite numbers placed into a Json in code, not only parsed ones, are written as null.
TEST(Json, WritesNonFiniteNumbersAsNull) {
    Json value = Json::array({std::nan(""), std::numeric_limits<double>::infinity(), 7});
    EXPECT_EQ(toJsonText(value), "[null,null,7]");
}

// Characters in the Basic Multilingual Plane count 1 each, and the emoji counts 2 because UTF-16
// needs a surrogate pair for it, so "😀a" is 3.
TEST(Utf16Length, CountsCodeUnits) {
    EXPECT_EQ(utf16Length(""), 0u);
    EXPECT_EQ(utf16Length("abc"), 3u);
    EXPECT_EQ(utf16Length("工资"), 2u);
    EXPECT_EQ(utf16Length("😀a"), 3u);
}

} // namespace
} // namespace wt
