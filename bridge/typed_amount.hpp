#pragma once
// An amount the user typed, as a call carries it: a number, or the text of the field.

#include "base/json.hpp"

#include <optional>
#include <string_view>

namespace wt {

// The member `name` of a call's params: a finite number as it is, text read as decimal notation
// (parseDecimal); none when missing or anything else.
std::optional<double> typedAmount(const Json& params, std::string_view name);

} // namespace wt
