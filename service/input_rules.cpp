/*
 * Checks values that arrive from requests against fixed shapes: digit strings, calendar dates,
 * well-formed UTF-8, positive ids and millisecond times. Each check returns a bool, an optional or
 * an ApiResult, and none keeps any state.
 */
#include "service/input_rules.hpp"

#include <algorithm>

#include "base/local_time.hpp"

#include <cctype>
#include <charconv>
#include <cmath>

namespace wt::service {
namespace {

bool allDigits(std::string_view text) {
    for (char c : text)
        if (c < '0' || c > '9') return false;
    // Empty text is not all digits, so every check built on this one rejects "".
    return !text.empty();
}

// Callers pass only checked digit strings of two or four characters, which always fit an int.
int number(std::string_view digits) {
    int value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
}

} // namespace

bool isPhoneNumber(std::string_view text) { return text.size() == 11 && text[0] == '1' && allDigits(text); }

bool isSmsCode(std::string_view text) { return text.size() == 6 && allDigits(text); }

bool isDateKey(std::string_view text) {
    // Fixed positions: four year digits, then two month digits and two day digits after the
    // dashes. Text with the right shape but an impossible day is left to isValidDate.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    auto year = text.substr(0, 4), month = text.substr(5, 2), day = text.substr(8, 2);
    if (!allDigits(year) || !allDigits(month) || !allDigits(day)) return false;
    return isValidDate(number(year), number(month), number(day));
}

bool isWorkLogDate(std::string_view text) {
    // Date keys order as text the way they order as dates.
    return isDateKey(text) && text >= "1970-01-01" && text <= "2099-12-31";
}

bool isUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // The lead byte sets the length: below 0xe0 two bytes, below 0xf0 three, otherwise four.
        // Leads from 0x80 to 0xc1 and above 0xf4 are rejected next.
        std::size_t length = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : 2;
        if (lead < 0xc2 || lead > 0xf4 || i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) return false;
        // The second byte's range rules out overlong forms, surrogates and code points past U+10FFFF.
        auto second = static_cast<unsigned char>(text[i + 1]);
        if ((lead == 0xe0 && second < 0xa0) || (lead == 0xed && second > 0x9f) ||
            (lead == 0xf0 && second < 0x90) || (lead == 0xf4 && second > 0x8f))
            return false;
        i += length;
    }
    return true;
}

std::optional<std::int64_t> parseId(std::string_view text) {
    // At most 18 digits stays below 2^63, so from_chars cannot overflow. Leading zeros are
    // accepted, and "0" or "000" is refused by the check after it.
    if (!allDigits(text) || text.size() > 18) return std::nullopt;
    std::int64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    if (value <= 0) return std::nullopt;
    return value;
}

ApiResult<double> requireTime(const Json& body, const char* member, std::int64_t now) {
    auto found = body.find(member);
    if (found == body.end() || !found->is_number() || !std::isfinite(found->get<double>()) ||
        found->get<double>() < 0)
        return fail(ApiCode::badRequest, std::string(member) + " 须为毫秒时间");
    // Caps the time rather than refusing it. For example, with now at 1000, a sent value of 10^12
    // comes back as 1000 + 86400000.
    return std::min(found->get<double>(), static_cast<double>(now + maxClockSkewMs));
}

ApiResult<std::optional<double>> readBaseRevision(const Json& body) {
    auto found = body.find("baseRevision");
    if (found == body.end() || found->is_null()) return std::optional<double>();
    if (found->is_number()) return std::optional<double>(found->get<double>());
    if (found->is_string()) {
        auto text = found->get<std::string>();
        double value = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The whole text must parse; "12.5" gives 12.5, while "none" or "12x" gives an empty
        // optional rather than an error.
        if (error == std::errc() && end == text.data() + text.size()) return std::optional<double>(value);
        return std::optional<double>();
    }
    // Reached only for a boolean, an object or an array.
    return fail(ApiCode::badRequest, "baseRevision 格式错误");
}

} // namespace wt::service
