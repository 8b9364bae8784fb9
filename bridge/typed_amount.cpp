/*
 * Reads a typed amount from a call's params. A finite JSON number is returned as it is and text
 * goes to parseDecimal; a params value that is not an object, a missing member or any other kind
 * of value yields none.
 */
#include "bridge/typed_amount.hpp"

#include "engine/decimal_text.hpp"

#include <cmath>

namespace wt {

std::optional<double> typedAmount(const Json& params, std::string_view name) {
    if (!params.is_object()) return std::nullopt;
    const auto it = params.find(name);
    if (it == params.end()) return std::nullopt;
    const Json* value = &*it;
    if (value->is_number()) {
        const double number = value->get<double>();
        return std::isfinite(number) ? std::optional(number) : std::nullopt;
    }
    if (value->is_string()) return parseDecimal(value->get_ref<const std::string&>());
    return std::nullopt;
}

} // namespace wt
