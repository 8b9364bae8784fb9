#pragma once
// The guards every settings record passes: the whole-record check with its one message, the reading
// of a record from outside through that check, and the field-by-field repair of whatever was stored.

#include "base/json.hpp"
#include "base/result.hpp"
#include "engine/salary_params.hpp"

#include <optional>
#include <string>

namespace wt {

// The message of the first rule `value` breaks, or none when it is a valid record. Takes any
// decoded value (text where a number belongs, null members, a list, a bare number); never throws.
std::optional<std::string> validateParams(const Json& value);
// The same rules on a typed record, checked without writing it out.
std::optional<std::string> validateParams(const SalaryParams& params);

// A record from outside, checked once and read once: the record, or invalidArgument with the
// message of validateParams. Members that are not fields of the record are ignored.
Result<SalaryParams> parseParams(const Json& value);

// A valid record from any stored value (a record, a list, text, a number, null): each stored field
// is taken when it is valid beside the fields already settled, the defaults fill the rest, invalid
// rest dates and extra-income items are dropped. Never throws.
SalaryParams normalizeParams(const Json& stored);

} // namespace wt
