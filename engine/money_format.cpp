/*
 * Turns an amount into two-decimal text and inserts commas into its integer digits, counting from
 * the right.
 */
#include "engine/money_format.hpp"

#include "base/json.hpp"

#include <string_view>

namespace wt {

std::string formatMoney(double amount) {
    const std::string fixed = toFixed(amount, 2);
    const std::size_t signLength = !fixed.empty() && fixed.front() == '-' ? 1 : 0;
    const std::size_t point = fixed.find('.');
    const std::size_t integerEnd = point == std::string::npos ? fixed.size() : point;
    const std::string_view integer(fixed.data() + signLength, integerEnd - signLength);

    // NaN, Infinity and exponent forms carry no groups of digits.
    if (integer.find_first_not_of("0123456789") != std::string_view::npos) {
        return fixed;
    }
    std::string text(fixed, 0, signLength);
    for (std::size_t i = 0; i < integer.size(); ++i) {
        // A comma goes before each digit that has a multiple of three digits after it. For
        // "1234567" that is before index 1 and index 4, giving 1,234,567. A leading minus sign is
        // copied first and the decimals are appended afterwards.
        if (i > 0 && (integer.size() - i) % 3 == 0) {
            text.push_back(',');
        }
        text.push_back(integer[i]);
    }
    text.append(fixed, integerEnd);
    return text;
}

} // namespace wt
