/*
 * Declares one table that pairs each stored settings field name with its kind, a writer to Json
 * and a reader from Json. Small templates build the entries for choice, flag, amount and
 * clock-time members from a pointer to the member. The remaining fields have hand-written lambdas
 * or functions. The array order is the stored order, and it ends with restDates.
 */
#include "engine/params_fields.hpp"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace wt {

namespace {

// Returns the held string by reference. It is called only where the value is expected to be text:
// after an is_string check in isChoice, or on a record that validation accepted.
const std::string& textOf(const Json& value) { return value.get_ref<const std::string&>(); }

// member is a pointer to a SalaryParams field and fromKey maps text to an optional choice. read
// dereferences that optional, so it relies on isChoice having accepted the value first.
template <auto member, auto fromKey> constexpr ParamsField choiceField(std::string_view name) {
    return {name, FieldKind::choice, [](const SalaryParams& p) { return Json(keyOf(p.*member)); },
            [](const Json& value, SalaryParams& p) { p.*member = *fromKey(textOf(value)); },
            [](const Json& value) { return value.is_string() && fromKey(textOf(value)).has_value(); }};
}

template <auto member> constexpr ParamsField flagField(std::string_view name) {
    return {name, FieldKind::flag, [](const SalaryParams& p) { return Json(p.*member); },
            [](const Json& value, SalaryParams& p) { p.*member = value.get<bool>(); }, nullptr};
}

template <auto member> constexpr ParamsField amountField(std::string_view name) {
    return {name, FieldKind::amount, [](const SalaryParams& p) { return Json(p.*member); },
            [](const Json& value, SalaryParams& p) { p.*member = value.get<double>(); }, nullptr};
}

template <auto member> constexpr ParamsField clockTimeField(std::string_view name) {
    // Clock times are stored as their text form and rebuilt from that text by ClockTime's
    // constructor.
    return {name, FieldKind::clockTime, [](const SalaryParams& p) { return Json((p.*member).text()); },
            [](const Json& value, SalaryParams& p) { p.*member = ClockTime(textOf(value)); }, nullptr};
}

Json writeExtraIncome(const SalaryParams& params) {
    Json items = Json::array();
    for (const ExtraIncomeItem& item : params.extraIncome) {
        items.push_back(toJson(item));
    }
    return items;
}

// Builds the whole list first and then hands it over in a single assign call.
void readExtraIncome(const Json& value, SalaryParams& params) {
    std::vector<ExtraIncomeItem> items;
    items.reserve(value.size());
    for (const Json& item : value) {
        items.push_back(extraIncomeItemFromJson(item));
    }
    params.extraIncome.assign(std::move(items));
}

// A record without rest dates writes null, which marks the optional field as absent.
Json writeRestDates(const SalaryParams& params) {
    if (!params.restDates) {
        return nullptr;
    }
    Json keys = Json::array();
    for (const std::string& key : *params.restDates) {
        keys.push_back(key);
    }
    return keys;
}

void readRestDates(const Json& value, SalaryParams& params) {
    params.restDates = RestDates(value.get<std::vector<std::string>>());
}

// payDay is stored as a double and read back by truncation to int, so 15 round-trips as 15.0 and
// then 15. joinDate is copied as plain text, and the two list entries use the functions above.
constexpr std::array<ParamsField, 26> fields{{
    choiceField<&SalaryParams::salaryType, salaryTypeFromKey>("salaryType"),
    amountField<&SalaryParams::monthlySalary>("monthlySalary"),
    amountField<&SalaryParams::monthlyFund>("monthlyFund"),
    amountField<&SalaryParams::yearlyBonus>("yearlyBonus"),
    amountField<&SalaryParams::hourlySalary>("hourlySalary"),
    amountField<&SalaryParams::monthWorkedHours>("monthWorkedHours"),
    flagField<&SalaryParams::hasLunch>("hasLunch"),
    clockTimeField<&SalaryParams::workStart>("workStart"),
    clockTimeField<&SalaryParams::workEnd>("workEnd"),
    clockTimeField<&SalaryParams::lunchStart>("lunchStart"),
    clockTimeField<&SalaryParams::lunchEnd>("lunchEnd"),
    choiceField<&SalaryParams::overtimeType, overtimeTypeFromKey>("overtimeType"),
    amountField<&SalaryParams::weekdayOvertimeRate>("weekdayOvertimeRate"),
    amountField<&SalaryParams::weekendOvertimeRate>("weekendOvertimeRate"),
    amountField<&SalaryParams::holidayOvertimeRate>("holidayOvertimeRate"),
    amountField<&SalaryParams::overtimeHourly>("overtimeHourly"),
    choiceField<&SalaryParams::scheduleType, scheduleTypeFromKey>("scheduleType"),
    {"payDay", FieldKind::payDay, [](const SalaryParams& p) { return Json(static_cast<double>(p.payDay)); },
     [](const Json& value, SalaryParams& p) { p.payDay = static_cast<int>(value.get<double>()); }, nullptr},
    {"joinDate", FieldKind::joinDate, [](const SalaryParams& p) { return Json(p.joinDate); },
     [](const Json& value, SalaryParams& p) { p.joinDate = textOf(value); }, nullptr},
    flagField<&SalaryParams::isOvertime>("isOvertime"),
    amountField<&SalaryParams::overtimeHours>("overtimeHours"),
    flagField<&SalaryParams::isLeave>("isLeave"),
    {"extraIncome", FieldKind::extraIncome, writeExtraIncome, readExtraIncome, nullptr},
    choiceField<&SalaryParams::jobType, jobTypeFromKey>("jobType"),
    choiceField<&SalaryParams::gender, genderFromKey>("gender"),
    {"restDates", FieldKind::restDates, writeRestDates, readRestDates, nullptr},
}};

} // namespace

std::span<const ParamsField> paramsFields() { return fields; }

} // namespace wt
