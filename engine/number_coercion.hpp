#pragma once
// The one coercion every number read from a record passes through.

#include "base/json.hpp"

namespace wt {

// `value` when it is a finite number of at least 0, else `fallback`.
double nonNegativeOr(double value, double fallback = 0);
// The same for a decoded value: text, booleans, null and lists give `fallback`.
double nonNegativeOr(const Json& value, double fallback = 0);

// Nearest integer, halves rounded up (JavaScript's Math.round): 90.5 -> 91, -0.5 -> -0.
double roundHalfUp(double value);

} // namespace wt
