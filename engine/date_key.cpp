/*
 * Formats and parses YYYY-MM-DD date keys. dateKey writes years 0..9999 with in-range month and
 * day digit by digit, and uses snprintf for anything else. parseDateKey checks the shape and
 * digits first, then asks isValidDate whether the date exists.
 */
#include "engine/date_key.hpp"

#include <array>
#include <cstdio>

namespace wt {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int digitsValue(std::string_view text) {
    int value = 0;
    for (const char c : text) {
        // Only runs already checked to be digits arrive here, so there is no sign to handle, and
        // at most four digits cannot overflow.
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

std::string dateKey(CivilDate date) {
    // The clock formats keys several times a tick: spell out the usual four-digit years by hand.
    if (date.year >= 0 && date.year <= 9999 && date.month >= 1 && date.month <= 12 && date.day >= 1 &&
        date.day <= 31) {
        const auto digit = [](int value) { return static_cast<char>('0' + value % 10); };
        // Each character is a quotient taken mod 10. For 2026: 2026/1000 = 2, 2026/100 = 20 gives
        // 0, 2026/10 = 202 gives 2, and 2026 gives 6.
        return {digit(date.year / 1000),
                digit(date.year / 100),
                digit(date.year / 10),
                digit(date.year),
                '-',
                digit(date.month / 10),
                digit(date.month),
                '-',
                digit(date.day / 10),
                digit(date.day)};
    }
    // Room for any int year, its sign, and "-MM-DD".
    std::array<char, 32> buffer{};
    const int length =
        std::snprintf(buffer.data(), buffer.size(), "%d-%02d-%02d", date.year, date.month, date.day);
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

std::optional<CivilDate> parseDateKey(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
        return std::nullopt;
    }
    for (const std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (!isDigit(text[i])) {
            return std::nullopt;
        }
    }
    const CivilDate date{digitsValue(text.substr(0, 4)), digitsValue(text.substr(5, 2)),
                         digitsValue(text.substr(8, 2))};
    // The shape alone admits 2025-02-29 or 0000-00-00; isValidDate refuses days the month does not
    // have.
    if (!isValidDate(date.year, date.month, date.day)) {
        return std::nullopt;
    }
    return date;
}

bool isValidDateKey(std::string_view text) { return parseDateKey(text).has_value(); }

} // namespace wt
