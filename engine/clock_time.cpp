#include "engine/clock_time.hpp"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace wt {

namespace {

// The decimal integer at the start of `piece` (an optional sign, then digits), 0 when there is none.
int leadingInteger(std::string_view piece) {
    std::size_t i = 0;
    bool negative = false;
    if (i < piece.size() && (piece[i] == '-' || piece[i] == '+')) {
        negative = piece[i] == '-';
        ++i;
    }
    // Far beyond any time of day, yet hours * 60 + minutes of absurd texts cannot overflow an int.
    constexpr std::int64_t limit = 10'000'000;
    std::int64_t value = 0;
    for (; i < piece.size() && piece[i] >= '0' && piece[i] <= '9'; ++i) {
        value = std::min(limit, value * 10 + (piece[i] - '0'));
    }
    return static_cast<int>(negative ? -value : value);
}

} // namespace

int parseClockTime(std::string_view text) {
    if (text.empty()) {
        return 0;
    }
    const std::size_t colon = text.find(':');
    const int hours = leadingInteger(text.substr(0, colon));
    if (colon == std::string_view::npos) {
        return hours * 60;
    }
    const std::string_view rest = text.substr(colon + 1);
    return hours * 60 + leadingInteger(rest.substr(0, rest.find(':')));
}

ClockTime::ClockTime(std::string text) : m_text(std::move(text)), m_minutes(parseClockTime(m_text)) {}

} // namespace wt
