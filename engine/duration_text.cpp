/*
 * Rounds a minute count to whole minutes and writes it as hours and minutes, leaving out a zero
 * part.
 */
#include "engine/duration_text.hpp"

#include "base/json.hpp"

#include <cmath>

namespace wt {

std::string durationText(double minutes) {
    if (!std::isfinite(minutes) || minutes < 0) {
        minutes = 0;
    }
    // floor(x + 0.5) would round 0.49999999999999994 up; compare the fraction instead.
    double total = std::floor(minutes);
    // 134.5 rounds up to 135, which is 2 hours and 15 minutes: "2小时15分钟".
    if (minutes - total >= 0.5) {
        total += 1;
    }
    const double hours = std::floor(total / 60);
    const double rest = total - hours * 60;
    if (hours == 0) {
        return formatNumber(rest) + "分钟";
    }
    if (rest == 0) {
        return formatNumber(hours) + "小时";
    }
    return formatNumber(hours) + "小时" + formatNumber(rest) + "分钟";
}

} // namespace wt
