#pragma once
// JSON as a JavaScript program reads and writes it: objects keep their members in insertion
// order, every number is a double, strings are UTF-8 and kept as they are.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace wt {

using Json = nlohmann::ordered_json;

// JSON.parse: the value of the text, or nothing when the text is not JSON or nests deeper than
// 1000 levels. Integers are read as doubles, as JavaScript reads them; of repeated members the
// last value wins. A number beyond the range of a double reads as +-Infinity (1e400, -1e400).
// A lone surrogate escape ("\ud800"), which a JavaScript string keeps but UTF-8 cannot hold,
// reads as U+FFFD: the character the writers put for malformed UTF-8, so every text held is
// well-formed UTF-8, still one UTF-16 code unit long, and reads back as it was written.
std::optional<Json> parseJson(std::string_view text);

// JSON.stringify(value): the compact form.
std::string toJsonText(const Json& value);

// JSON.stringify(value, null, 2): the two-space form.
std::string toPrettyJsonText(const Json& value);

// Number.prototype.toString(): the shortest text that reads back as the same double.
std::string formatNumber(double value);

// Number.prototype.toFixed(digits) for 0 <= digits <= 100: rounds the exact value of the double,
// halves away from zero (1.005 -> "1.00", 0.125 -> "0.13").
std::string toFixed(double value, int digits);

// String.prototype.length: the number of UTF-16 code units of a UTF-8 text.
std::size_t utf16Length(std::string_view text);

} // namespace wt
