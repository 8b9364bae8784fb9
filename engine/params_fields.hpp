#pragma once
// The fields of the settings record in stored order, each with its kind and how it is written and
// read: the one table behind the stored form, its reading, validateParams and normalizeParams.

#include "base/json.hpp"
#include "engine/salary_params.hpp"

#include <span>
#include <string_view>

namespace wt {

// What a field holds, which decides the rule of validateParams that checks it.
enum class FieldKind { choice, flag, amount, clockTime, payDay, joinDate, extraIncome, restDates };

struct ParamsField {
    std::string_view name;
    FieldKind kind;
    // The stored value; null for an optional field the record does not hold.
    Json (*write)(const SalaryParams& params);
    // Sets the field from the stored value of a record validateParams accepts.
    void (*read)(const Json& value, SalaryParams& params);
    // For a choice: whether the value is one of its stored texts. Null for the other kinds.
    bool (*isChoice)(const Json& value);
};

// The 25 fields of the record, then the optional `restDates`.
std::span<const ParamsField> paramsFields();

} // namespace wt
