#include "engine/number_coercion.hpp"

#include <cmath>

namespace wt {

double nonNegativeOr(double value, double fallback) {
    return std::isfinite(value) && value >= 0 ? value : fallback;
}

double roundHalfUp(double value) {
    if (!std::isfinite(value)) {
        return value;
    }
    // floor(value + 0.5) would round 0.49999999999999994 up; the fraction is exact, so compare it.
    const double whole = std::floor(value);
    const double rounded = value - whole >= 0.5 ? whole + 1 : whole;
    return rounded == 0 && std::signbit(value) ? -0.0 : rounded;
}

} // namespace wt
