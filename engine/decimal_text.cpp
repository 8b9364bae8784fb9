/*
 * Parses typed amounts in two steps. A hand-written grammar check admits only plain decimal
 * notation, then from_chars converts the trimmed text. The check keeps out text that from_chars
 * would accept or read only in part, such as "inf", "nan" or "1,000".
 */
#include "engine/decimal_text.hpp"

#include <cctype>
#include <charconv>
#include <cmath>
#include <system_error>

namespace wt {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// Whether `text` is sign? (digits [. digits?] | . digits) ([eE] sign? digits)?
bool isDecimalNotation(std::string_view text) {
    std::size_t at = 0;
    const auto skipSign = [&] {
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    };
    const auto digits = [&] {
        const std::size_t start = at;
        while (at < text.size() && isDigit(text[at])) ++at;
        return at - start;
    };
    skipSign();
    // Digits before and after the point are added up, so ".5" and "5." pass, while "." alone has
    // none and fails.
    std::size_t mantissa = digits();
    if (at < text.size() && text[at] == '.') {
        ++at;
        mantissa += digits();
    }
    if (mantissa == 0) return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        skipSign();
        // An exponent mark with no digits after it, as in "1e" or "1e+", is refused.
        if (digits() == 0) return false;
    }
    return at == text.size();
}

} // namespace

std::optional<double> parseDecimal(std::string_view text) {
    text = trimmed(text);
    if (!isDecimalNotation(text)) return std::nullopt;
    // from_chars does not accept a leading plus, so it is dropped once the notation has been
    // checked.
    if (text.front() == '+') text.remove_prefix(1);
    // from_chars, unlike strtod, ignores the locale; it reports a value beyond a double as out of range.
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace wt
