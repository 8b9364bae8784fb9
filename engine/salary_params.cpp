/*
 * Writes the record field by field through the field table, so the member order is the table's
 * order.
 */
#include "engine/salary_params.hpp"

#include "engine/params_fields.hpp"

#include <string>
#include <utility>

namespace wt {

SalaryParams defaultParams() { return SalaryParams{}; }

Json toJson(const SalaryParams& params) {
    Json json = Json::object();
    for (const ParamsField& field : paramsFields()) {
        Json value = field.write(params);
        // A field whose writer gives null is left out, which is how an optional field is absent
        // from the stored form.
        if (!value.is_null()) {
            json[std::string(field.name)] = std::move(value);
        }
    }
    return json;
}

} // namespace wt
