#pragma once
// Reading a number the user typed: decimal notation only, as a person writes an amount.

#include <optional>
#include <string_view>

namespace wt {

// The finite number `text` writes in decimal notation: surrounding blanks ignored, an optional sign,
// digits with at most one decimal point, an optional exponent ("12", "-5", ".5", "1e3"). None for
// anything else: the empty text, "abc", "NaN", "0x10", "1,000", or a value beyond a double ("1e309").
std::optional<double> parseDecimal(std::string_view text);

} // namespace wt
