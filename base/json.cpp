/*
 * Reads and writes JSON text the way JavaScript's JSON.parse, JSON.stringify and number formatting
 * do, on top of nlohmann's ordered JSON. Parsing takes two passes: a hand-written scan measures
 * nesting depth and rewrites the two inputs nlohmann refuses, out-of-range numbers and lone
 * surrogate escapes; then nlohmann parses with a callback that turns every number into a double
 * and puts back the remembered infinities by their ordinal. Writing is one recursive walk that
 * escapes strings, replaces malformed UTF-8 and prints numbers through formatNumber, with an
 * indent of zero for the compact form and two for the pretty one.
 */
#include "base/json.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace wt {

namespace {

void appendQuoted(std::string& out, std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    out.push_back('"');
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out.push_back(hex[c >> 4]);
                    out.push_back(hex[c & 0xF]);
                } else {
                    out.push_back(static_cast<char>(c));
                }
            }
            ++i;
            continue;
        }
        // Copy a well-formed UTF-8 sequence; a malformed byte becomes U+FFFD, as a JavaScript
        // string could never hold it.
        std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
        // Lead bytes 0x80 to 0xC1 get length 0 and fail here: these are continuation bytes and
        // overlong two-byte leads. Leads above 0xF4 would start code points past U+10FFFF, and a
        // sequence that runs off the end of the text fails too.
        bool valid = length > 0 && c <= 0xF4 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k)
            valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        // The second byte's range rules out overlong three- and four-byte forms (E0 below A0, F0
        // below 90) and code points past U+10FFFF (F4 from 90 up).
        if (valid && length >= 3) {
            const auto c1 = static_cast<unsigned char>(text[i + 1]);
            if (c == 0xE0 && c1 < 0xA0) valid = false;
            if (c == 0xED && c1 >= 0xA0) valid = false; // surrogate code points
            if (c == 0xF0 && c1 < 0x90) valid = false;
            if (c == 0xF4 && c1 >= 0x90) valid = false;
        }
        if (valid) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            // Only the bad byte is replaced and the scan resumes at the next one, so a truncated
            // sequence such as E2 82 at the end yields one U+FFFD per byte.
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    out.push_back('"');
}

// Integer and unsigned values are read as doubles as well, so every number is formatted the same
// way.
double numberOf(const Json& value) { return value.get<double>(); }

void appendNewline(std::string& out, int indent, int depth) {
    // An indent of zero gives the compact form: no newline and no padding anywhere.
    if (indent <= 0) return;
    out.push_back('\n');
    out.append(static_cast<std::size_t>(indent * depth), ' ');
}

void write(std::string& out, const Json& value, int indent, int depth) {
    switch (value.type()) {
    case Json::value_t::null:
    // Discarded and binary values have no JSON form and print as null.
    case Json::value_t::discarded: out += "null"; return;
    case Json::value_t::boolean: out += value.get<bool>() ? "true" : "false"; return;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: {
        const double number = numberOf(value);
        // NaN and the infinities have no JSON form and print as null, as JSON.stringify does.
        out += std::isfinite(number) ? formatNumber(number) : "null";
        return;
    }
    case Json::value_t::string: appendQuoted(out, value.get_ref<const std::string&>()); return;
    case Json::value_t::binary: out += "null"; return;
    case Json::value_t::array: {
        // Empty containers stay on one line even in the pretty form.
        if (value.empty()) {
            out += "[]";
            return;
        }
        out.push_back('[');
        bool first = true;
        for (const auto& element : value) {
            if (!first) out.push_back(',');
            first = false;
            appendNewline(out, indent, depth + 1);
            write(out, element, indent, depth + 1);
        }
        // The closing bracket drops back to the container's own depth, so at depth 0 it follows a
        // bare newline.
        appendNewline(out, indent, depth);
        out.push_back(']');
        return;
    }
    case Json::value_t::object: {
        if (value.empty()) {
            out += "{}";
            return;
        }
        out.push_back('{');
        bool first = true;
        for (const auto& [key, member] : value.items()) {
            if (!first) out.push_back(',');
            first = false;
            appendNewline(out, indent, depth + 1);
            appendQuoted(out, key);
            out += indent > 0 ? ": " : ":";
            write(out, member, indent, depth + 1);
        }
        appendNewline(out, indent, depth);
        out.push_back('}');
        return;
    }
    }
}

// Copying, comparing and writing a value recurse once per level, so a value nested deeper than
// any record of ours could overflow the stack: such a text is treated as not JSON.
constexpr std::size_t maxNestingDepth = 1000;

// The reader below refuses two things JSON.parse reads: a number beyond the range of a double
// and a lone surrogate escape. A text is first rewritten so that it accepts it: such a number
// becomes 0, remembered by its place among the text's numbers, and such an escape becomes
// \ufffd. Neither rewrite turns a text that is not JSON into one that is.
struct ReadableText {
    std::string rewritten;                                  // empty: the text reads as it is
    std::vector<std::pair<std::size_t, double>> outOfRange; // ordinal among the numbers, +-Infinity
    // The deepest bracket nesting seen outside strings; parseJson checks it against
    // maxNestingDepth.
    std::size_t depth = 0;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c) {
    if (isDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The code unit of the escape "\uXXXX" at `at`, or -1 when there is none there.
int escapedUnit(std::string_view text, std::size_t at) {
    // Six characters are needed: the backslash, the u and four hex digits.
    if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return -1;
    int unit = 0;
    for (std::size_t k = at + 2; k < at + 6; ++k) {
        const int digit = hexValue(text[k]);
        if (digit < 0) return -1;
        unit = unit * 16 + digit;
    }
    return unit;
}

bool isHighSurrogate(int unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(int unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// True when `token` is exactly a JSON number: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool isNumberToken(std::string_view token) {
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < token.size() && isDigit(token[i])) ++i;
        return i > from;
    };
    if (i < token.size() && token[i] == '-') ++i;
    // A leading zero stands alone, so "01" stops after the 0 and fails the final length check.
    if (i < token.size() && token[i] == '0') {
        ++i;
    } else if (!digits()) {
        return false;
    }
    if (i < token.size() && token[i] == '.') {
        ++i;
        if (!digits()) return false;
    }
    if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
        ++i;
        if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
        if (!digits()) return false;
    }
    return i == token.size();
}

// Only an exponent or more than 308 digits can take a number beyond the largest double.
bool mayBeOutOfRange(std::string_view token) {
    // A token of at most 308 characters without an exponent stays below 1e308, under the largest
    // double, so strtod is skipped for it.
    return token.size() > 308 || token.find_first_of("eE") != std::string_view::npos;
}

ReadableText readableText(std::string_view text) {
    // One pass that tracks whether it is inside a string, so brackets, digits and escapes are only
    // interpreted where they carry meaning.
    ReadableText result;
    std::size_t depth = 0;
    std::size_t numbers = 0;
    std::size_t copied = 0; // text before this offset is already in `rewritten`
    // Appends the untouched stretch since the last replacement plus the substitute, then moves the
    // copy mark past the replaced span.
    const auto replace = [&](std::size_t from, std::size_t length, std::string_view with) {
        result.rewritten.append(text.substr(copied, from - copied)).append(with);
        copied = from + length;
    };
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '"') {
                inString = false;
            } else if (c == '\\') {
                const int unit = escapedUnit(text, i);
                // A high escape directly followed by a low one is a proper pair: adding 11 plus
                // the loop's increment passes both six-character escapes.
                if (isHighSurrogate(unit) && isLowSurrogate(escapedUnit(text, i + 6))) {
                    i += 11;
                } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
                    // The substitute has the same six-character length, so adding 5 plus the
                    // loop's increment steps past it.
                    replace(i, 6, "\\ufffd");
                    i += 5;
                } else {
                    // Any other escape, including \" and \\, skips the escaped character so it
                    // cannot end the string or start another escape.
                    ++i;
                }
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            result.depth = std::max(result.depth, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        } else if (c == '-' || isDigit(c)) {
            std::size_t end = i + 1;
            while (end < text.size() && (isDigit(text[end]) || std::string_view("+-.eE").find(text[end]) !=
                                                                   std::string_view::npos)) {
                ++end;
            }
            const std::string_view token = text.substr(i, end - i);
            if (isNumberToken(token)) {
                if (mayBeOutOfRange(token)) {
                    const double value = std::strtod(std::string(token).c_str(), nullptr);
                    if (std::isinf(value)) {
                        // The ordinal counts the number tokens before this one in text order, the
                        // order in which the parser callback meets number values; e.g. in [1,
                        // 1e400] it is 1, and the text becomes [1, 0].
                        result.outOfRange.emplace_back(numbers, value);
                        replace(i, token.size(), "0");
                    }
                }
                ++numbers;
            }
            // Resumes after the token: the loop's increment lands on end.
            i = end - 1;
        }
    }
    // With nothing replaced, rewritten stays empty and parseJson reads the original text without a
    // copy.
    if (copied > 0) result.rewritten.append(text.substr(copied));
    return result;
}

} // namespace

std::optional<Json> parseJson(std::string_view text) {
    const ReadableText readable = readableText(text);
    // Refused before parsing, so the recursive parse, copy and write never meet deeper nesting.
    if (readable.depth > maxNestingDepth) return std::nullopt;
    const std::string_view input = readable.rewritten.empty() ? text : std::string_view(readable.rewritten);
    std::size_t numbers = 0;
    auto outOfRange = readable.outOfRange.begin();
    // Runs for each finished value; counting numbers here mirrors readableText's ordinal, so each
    // remembered infinity replaces exactly the 0 that stood in for it.
    const Json::parser_callback_t asJavaScriptReadsIt = [&](int, Json::parse_event_t event, Json& parsed) {
        if (event != Json::parse_event_t::value || !parsed.is_number()) return true;
        if (outOfRange != readable.outOfRange.end() && outOfRange->first == numbers) {
            parsed = outOfRange->second;
            ++outOfRange;
        } else if (parsed.is_number_integer()) {
            parsed = parsed.get<double>();
        }
        ++numbers;
        return true;
    };
    try {
        // The two trailing arguments ask for exceptions on failure and keep comments from being
        // skipped, so a text with comments fails to parse.
        Json value = Json::parse(input.begin(), input.end(), asJavaScriptReadsIt, true, false);
        return value;
    } catch (const Json::exception&) {
        return std::nullopt;
    }
}

std::string toJsonText(const Json& value) {
    std::string out;
    write(out, value, 0, 0);
    return out;
}

std::string toPrettyJsonText(const Json& value) {
    std::string out;
    write(out, value, 2, 0);
    return out;
}

std::string formatNumber(double value) {
    // NaN, both zeros and the infinities are settled first; -0 prints as "0", as in JavaScript.
    if (std::isnan(value)) return "NaN";
    if (value == 0) return "0";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";

    std::string out;
    if (value < 0) {
        out.push_back('-');
        value = -value;
    }
    // The shortest round-trip digits d1.d2...dk and exponent; JavaScript's n is exponent + 1.
    std::array<char, 40> buffer{};
    // Scientific to_chars without a precision gives the shortest round-trip digits, e.g. 1234.5
    // becomes "1.2345e+03", so digits is "12345" and n is 4.
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific);
    const std::string_view text(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
    const auto e = text.find('e');
    std::string digits;
    for (char c : text.substr(0, e))
        if (c != '.') digits.push_back(c);
    const int n = std::atoi(std::string(text.substr(e + 1)).c_str()) + 1;
    const int k = static_cast<int>(digits.size());

    // A whole number of up to 21 digits is padded with zeros, e.g. 1.5e20 (digits "15", n 21)
    // becomes 15 followed by nineteen zeros.
    if (k <= n && n <= 21) {
        out += digits;
        out.append(static_cast<std::size_t>(n - k), '0');
    } else if (0 < n && n <= 21) {
        out += digits.substr(0, static_cast<std::size_t>(n));
        out.push_back('.');
        out += digits.substr(static_cast<std::size_t>(n));
    } else if (-6 < n && n <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-n), '0');
        out += digits;
    } else {
        out.push_back(digits[0]);
        if (k > 1) {
            out.push_back('.');
            out += digits.substr(1);
        }
        out.push_back('e');
        out.push_back(n - 1 < 0 ? '-' : '+');
        out += std::to_string(std::abs(n - 1));
    }
    return out;
}

std::string toFixed(double value, int digits) {
    digits = std::clamp(digits, 0, 100);
    // Non-finite values and magnitudes of 1e21 or more fall back to formatNumber, as toFixed does.
    if (!std::isfinite(value) || std::fabs(value) >= 1e21) return formatNumber(value);
    const bool negative = value < 0;
    value = std::fabs(value); // also turns -0 into 0, which JavaScript writes without a sign

    // Enough places to print the double's exact decimal value, so that the rounding below looks
    // at the true digits rather than at printf's own (half-even) rounding.
    int exponent = 0;
    std::frexp(value, &exponent);
    // A double's lowest set bit lies at most 53 - exponent binary places after the point, so that
    // many decimal places print it exactly; at least digits + 1 are kept for the rounding digit,
    // and 1100 caps the buffer.
    const int exactPlaces = std::clamp(53 - exponent, digits + 1, 1100);
    // The 32 extra bytes hold the integer part (at most 21 digits below 1e21), the point and the
    // terminator.
    std::string text(static_cast<std::size_t>(exactPlaces) + 32, '\0');
    const int written = std::snprintf(text.data(), text.size(), "%.*f", exactPlaces, value);
    text.resize(static_cast<std::size_t>(written));

    const auto point = text.find('.');
    std::string kept = text.substr(0, point) + text.substr(point + 1, static_cast<std::size_t>(digits));
    // Rounds the magnitude half up on the first dropped digit: 0.125 with 2 digits keeps "012",
    // its next digit 5 makes "013", printed as "0.13".
    if (text[point + 1 + static_cast<std::size_t>(digits)] >= '5') {
        std::size_t i = kept.size();
        while (i > 0) {
            --i;
            if (kept[i] == '9') {
                kept[i] = '0';
            } else {
                ++kept[i];
                break;
            }
            // A carry out of the first digit prepends a 1, e.g. 9.96 with one digit turns "99"
            // into "100", printed as "10.0".
            if (i == 0) kept.insert(kept.begin(), '1');
        }
    }
    // The integer part is whatever precedes the last digits characters, so a carry that lengthened
    // kept lands there.
    const std::size_t integerDigits = kept.size() - static_cast<std::size_t>(digits);
    std::string out = negative ? "-" : "";
    out += kept.substr(0, integerDigits);
    if (digits > 0) {
        out.push_back('.');
        out += kept.substr(integerDigits);
    }
    return out;
}

// Each lead byte counts one unit and a four-byte lead, above U+FFFF, counts two for its surrogate
// pair; continuation bytes add nothing. Well-formed UTF-8 is assumed, which the writers produce.
std::size_t utf16Length(std::string_view text) {
    std::size_t units = 0;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c & 0xC0) == 0x80) continue; // continuation byte
        units += c >= 0xF0 ? 2 : 1;
    }
    return units;
}

} // namespace wt
