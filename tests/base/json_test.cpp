#include "base/json.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace wt {
namespace {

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

TEST(ToFixed, RoundsTheExactValueHalfAwayFromZero) {
    const struct {
        double value;
        int digits;
        const char* text;
    } cases[] = {
        {1.005, 2, "1.00"},    // 1.00499999999999989...
        {0.125, 2, "0.13"},    // an exact tie goes up
        {0.375, 2, "0.38"},
        {999.999, 2, "1000.00"},
        {2.5, 0, "3"},
        {0.0, 3, "0.000"},
        {-0.0, 2, "0.00"},
        {93.75, 3, "93.750"},
        {-0.125, 2, "-0.13"},
        {1e21, 2, "1e+21"},
        {123.456, 4, "123.4560"},
        {0.00005, 4, "0.0001"}, // 5.00000000000000023960868e-05
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(toFixed(c.value, c.digits), c.text);
    }
}

TEST(Json, WritesLikeJsonStringify) {
    const auto value = parseJson(R"({"b":1,"a":[1.5,true,null,"x\"y\n"],"c":{"z":"工资 😀"},"d":1e21,"e":{}})");
    ASSERT_TRUE(value);
    EXPECT_EQ(toJsonText(*value), R"({"b":1,"a":[1.5,true,null,"x\"y\n"],"c":{"z":"工资 😀"},"d":1e+21,"e":{}})");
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
        EXPECT_EQ(toJsonText(*parseJson(toJsonText(*value))), text);
    }
    // JavaScript cannot hold 2^53 + 1; it reads the nearest double.
    EXPECT_EQ(toJsonText(*parseJson("9007199254740993")), "9007199254740992");
    EXPECT_TRUE(parseJson("12")->is_number_float());
    // Of a repeated member the last value wins, in the first one's place.
    EXPECT_EQ(toJsonText(*parseJson(R"({"a":1,"b":2,"a":3})")), R"({"a":3,"b":2})");
}

TEST(Json, RefusesWhatIsNotJson) {
    for (const char* text : {"", "{", "[1,]", "NaN", "{'a':1}", "\"\\ud800\"", "1 2", "\xff"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parseJson(text));
    }
}

TEST(Json, RefusesNestingThatCouldOverflowTheStack) {
    const auto nested = [](std::size_t depth) {
        return std::string(depth, '[') + std::string(depth, ']');
    };
    EXPECT_TRUE(parseJson(nested(1000)));
    EXPECT_FALSE(parseJson(nested(1001)));
    EXPECT_FALSE(parseJson("{\"x\":" + nested(100000) + "}"));
    // Brackets inside strings do not count.
    EXPECT_TRUE(parseJson("\"" + std::string(5000, '[') + "\\\"\""));
}

TEST(Json, WritesNonFiniteNumbersAsNull) {
    Json value = Json::array({std::nan(""), std::numeric_limits<double>::infinity(), 7});
    EXPECT_EQ(toJsonText(value), "[null,null,7]");
}

TEST(Utf16Length, CountsCodeUnits) {
    EXPECT_EQ(utf16Length(""), 0u);
    EXPECT_EQ(utf16Length("abc"), 3u);
    EXPECT_EQ(utf16Length("工资"), 2u);
    EXPECT_EQ(utf16Length("😀a"), 3u);
}

} // namespace
} // namespace wt
