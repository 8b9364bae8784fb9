#pragma once
// Date keys: the YYYY-MM-DD text under which every date is stored and compared.

#include "base/json.hpp"
#include "base/local_time.hpp"

#include <concepts>
#include <optional>
#include <string>
#include <string_view>

namespace wt {

// The year in decimal, "-", the month and the day as two digits each: 2026-01-05.
std::string dateKey(CivilDate date);

// True for text of exactly four digits, "-", two digits, "-", two digits naming a real date of the
// proleptic Gregorian calendar (2024-02-29 yes, 2025-02-29 and 2025-13-01 no).
bool isValidDateKey(std::string_view text);
// The same for any decoded value: anything but text is refused. (A template, so that text never
// converts to Json on the way.)
template <std::same_as<Json> Value> bool isValidDateKey(const Value& value) {
    return value.is_string() &&
           isValidDateKey(std::string_view(value.template get_ref<const std::string&>()));
}

// The date a valid date key names, or none.
std::optional<CivilDate> parseDateKey(std::string_view text);

} // namespace wt
