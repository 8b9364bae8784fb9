#pragma once
// The one coercion every number read from a record passes through.

#include "base/json.hpp"

#include <concepts>

namespace wt {

// `value` when it is a finite number of at least 0, else `fallback`.
double nonNegativeOr(double value, double fallback = 0);
// The same for a decoded value: text, booleans, null and lists give `fallback`. (A template, so
// that numbers never convert to Json on the way.)
template <std::same_as<Json> Value> double nonNegativeOr(const Value& value, double fallback = 0) {
    return value.is_number() ? nonNegativeOr(value.template get<double>(), fallback) : fallback;
}

// Nearest integer, halves rounded up (JavaScript's Math.round): 90.5 -> 91, -0.5 -> -0.
double roundHalfUp(double value);

} // namespace wt
