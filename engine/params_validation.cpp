/*
 * Checks settings records against an ordered list of rules, both as decoded Json and as typed
 * SalaryParams, and rebuilds a usable record from stored data. Each rule has a Json form and a
 * typed form. The field-kind rules run through the field table, and the cross-field and list rules
 * are written out. validateParams returns the message of the first rule that fails, and
 * parseParams turns that into an error or reads the record. normalizeParams keeps from stored data
 * only what validates on top of the defaults.
 */
#include "engine/params_validation.hpp"

#include "engine/date_key.hpp"
#include "engine/extra_income.hpp"
#include "engine/params_fields.hpp"

#include <array>
#include <cmath>
#include <string_view>
#include <utility>

namespace wt {

namespace {

constexpr double maxAmount = 1e9;
constexpr std::size_t maxRestDates = 3660;
constexpr std::size_t maxExtraIncome = 10000;

// Missing members and non-object records both read as the shared null value, and an explicit null
// member is treated the same way, so rules see absence as null.
const Json& member(const Json& record, std::string_view name) {
    static const Json absent;
    if (!record.is_object()) {
        return absent;
    }
    const auto it = record.find(name);
    return it == record.end() ? absent : *it;
}

bool isPresent(const Json& record, std::string_view name) { return !member(record, name).is_null(); }

const std::string& textOf(const Json& value) { return value.get_ref<const std::string&>(); }

// The stored value of a field: the member of a decoded record, or what a typed record writes.
const Json& valueOf(const Json& record, const ParamsField& field) { return member(record, field.name); }
Json valueOf(const SalaryParams& params, const ParamsField& field) { return field.write(params); }

bool isAmount(const Json& value) {
    if (!value.is_number()) {
        return false;
    }
    const double number = value.get<double>();
    // Amounts must be finite and lie between 0 and maxAmount inclusive, so -1 and infinity both
    // fail.
    return std::isfinite(number) && number >= 0 && number <= maxAmount;
}

bool isClockTime(const Json& value) {
    if (!value.is_string()) {
        return false;
    }
    const std::string& text = textOf(value);
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // Accepts exactly HH:MM, with the hour at most 23 and the first minute digit at most 5. So
    // "23:59" passes, while "24:00", "07:60" and "7:00" fail.
    return text.size() == 5 && digit(text[0]) && digit(text[1]) && text[2] == ':' && digit(text[3]) &&
           digit(text[4]) && (text[0] - '0') * 10 + (text[1] - '0') <= 23 && text[3] <= '5';
}

bool isPayDay(const Json& value) {
    if (!value.is_number()) {
        return false;
    }
    const double day = value.get<double>();
    // Accepts only whole days from 1 to 31, so 15 passes while 15.5 and 0 fail.
    return day >= 1 && day <= 31 && std::trunc(day) == day;
}

bool isJoinDate(const Json& value) {
    return value.is_string() && (textOf(value).empty() || isValidDateKey(value));
}

bool holdsValue(const ParamsField& field, const Json& value) {
    switch (field.kind) {
    case FieldKind::choice: return field.isChoice(value);
    case FieldKind::flag: return value.is_boolean();
    case FieldKind::amount: return isAmount(value);
    case FieldKind::clockTime: return isClockTime(value);
    case FieldKind::payDay: return isPayDay(value);
    case FieldKind::joinDate: return isJoinDate(value);
    case FieldKind::extraIncome:
    // The list kinds return true here, because restDatesValid and extraIncomeValid check them as
    // whole rules.
    case FieldKind::restDates: break; // the lists have rules of their own
    }
    return true;
}

// Every field of `kind` holds a valid value.
template <FieldKind kind, typename Record> bool fieldsHold(const Record& record) {
    for (const ParamsField& field : paramsFields()) {
        // For a typed record, valueOf writes each field to Json first, so both forms are judged by
        // the same holdsValue check.
        if (field.kind == kind && !holdsValue(field, valueOf(record, field))) {
            return false;
        }
    }
    return true;
}

// HH:MM texts of valid times compare as text in the order of the times.
bool workEndsAfterStart(const Json& r) {
    // Relies on the clock-time rule having run first, since textOf needs both members to be
    // strings. Equal times fail, so a zero-length day is rejected.
    return textOf(member(r, "workEnd")) > textOf(member(r, "workStart"));
}
bool workEndsAfterStart(const SalaryParams& p) { return p.workEnd.text() > p.workStart.text(); }

bool lunchEndsAfterStart(const Json& r) {
    // hasLunch is read with get<bool>, which assumes the flag rule already passed. With lunch off,
    // the lunch times are not compared.
    return !member(r, "hasLunch").get<bool>() ||
           textOf(member(r, "lunchEnd")) > textOf(member(r, "lunchStart"));
}
bool lunchEndsAfterStart(const SalaryParams& p) {
    return !p.hasLunch || p.lunchEnd.text() > p.lunchStart.text();
}

bool restDatesValid(const Json& r) {
    // A missing member is valid, but a present one must be an array of at most maxRestDates valid
    // date keys, so an explicit null fails.
    if (!r.is_object() || !r.contains("restDates")) {
        return true;
    }
    const Json& restDates = member(r, "restDates");
    if (!restDates.is_array() || restDates.size() > maxRestDates) {
        return false;
    }
    for (const Json& key : restDates) {
        if (!isValidDateKey(key)) {
            return false;
        }
    }
    return true;
}
bool restDatesValid(const SalaryParams& p) {
    if (!p.restDates) {
        return true;
    }
    if (p.restDates->size() > maxRestDates) {
        return false;
    }
    for (const std::string& key : *p.restDates) {
        if (!isValidDateKey(key)) {
            return false;
        }
    }
    return true;
}

bool extraIncomeValid(const Json& r) {
    // Unlike restDates, a missing extraIncome reads as null and fails, so a decoded record must
    // carry the list.
    const Json& items = member(r, "extraIncome");
    if (!items.is_array() || items.size() > maxExtraIncome) {
        return false;
    }
    for (const Json& item : items) {
        if (!isValidExtraIncomeItem(item)) {
            return false;
        }
    }
    return true;
}
bool extraIncomeValid(const SalaryParams& p) {
    if (p.extraIncome.size() > maxExtraIncome) {
        return false;
    }
    for (const ExtraIncomeItem& item : p.extraIncome) {
        if (!isValidExtraIncomeItem(item)) {
            return false;
        }
    }
    return true;
}

// Each rule has one check for decoded Json and one for a typed record, and both share the same
// message.
struct Rule {
    bool (*holdsForValue)(const Json&);
    bool (*holdsForRecord)(const SalaryParams&);
    std::string_view message;
};

// Checked in this order; each rule may rely on the ones before it holding.
constexpr std::array<Rule, 10> rules{{
    {fieldsHold<FieldKind::choice, Json>, fieldsHold<FieldKind::choice, SalaryParams>,
     "计薪方式、排班或形象选项无效"},
    {fieldsHold<FieldKind::flag, Json>, fieldsHold<FieldKind::flag, SalaryParams>, "开关状态无效"},
    {fieldsHold<FieldKind::amount, Json>, fieldsHold<FieldKind::amount, SalaryParams>,
     "工资、工时和倍率须为有效的非负数字"},
    {fieldsHold<FieldKind::clockTime, Json>, fieldsHold<FieldKind::clockTime, SalaryParams>,
     "请输入有效的工作与午休时间"},
    {workEndsAfterStart, workEndsAfterStart, "下班时间须晚于上班时间，当前暂不支持跨夜班"},
    {lunchEndsAfterStart, lunchEndsAfterStart, "午休结束时间须晚于开始时间"},
    {fieldsHold<FieldKind::payDay, Json>, fieldsHold<FieldKind::payDay, SalaryParams>, "发薪日须为1到31日"},
    {fieldsHold<FieldKind::joinDate, Json>, fieldsHold<FieldKind::joinDate, SalaryParams>, "入职日期无效"},
    {restDatesValid, restDatesValid, "休息日期无效或数量超过上限"},
    {extraIncomeValid, extraIncomeValid, "外快记录格式无效"},
}};

// The typed record of a value validateParams accepts.
SalaryParams readRecord(const Json& record) {
    SalaryParams params;
    for (const ParamsField& field : paramsFields()) {
        if (const auto it = record.find(field.name); it != record.end()) {
            // Only present members are read; absent ones keep SalaryParams's default-constructed
            // values.
            field.read(*it, params);
        }
    }
    return params;
}

bool isList(const ParamsField& field) {
    return field.kind == FieldKind::extraIncome || field.kind == FieldKind::restDates;
}

} // namespace

// Only the earliest failing rule is reported, so a record with several faults yields a single
// message.
std::optional<std::string> validateParams(const Json& value) {
    for (const Rule& rule : rules) {
        if (!rule.holdsForValue(value)) {
            return std::string(rule.message);
        }
    }
    return std::nullopt;
}

std::optional<std::string> validateParams(const SalaryParams& params) {
    for (const Rule& rule : rules) {
        if (!rule.holdsForRecord(params)) {
            return std::string(rule.message);
        }
    }
    return std::nullopt;
}

Result<SalaryParams> parseParams(const Json& value) {
    if (auto message = validateParams(value)) {
        return failure(ErrorCode::invalidArgument, std::move(*message));
    }
    return readRecord(value);
}

SalaryParams normalizeParams(const Json& stored) {
    if (!stored.is_object()) {
        return defaultParams();
    }
    // The lists are settled by filtering below whatever a whole-list check decides, so the
    // field-by-field pass leaves them out and stays cheap on a long ledger.
    Json result = toJson(defaultParams());
    for (const ParamsField& field : paramsFields()) {
        const auto it = stored.find(field.name);
        if (isList(field) || it == stored.end()) {
            continue;
        }
        // Each present field is tried on a copy of the result and kept only if the whole record
        // then validates. An invalid value therefore falls back to the default, or to what earlier
        // fields left, without discarding any other field.
        Json candidate = result;
        candidate[std::string(field.name)] = *it;
        if (!validateParams(candidate)) {
            result = std::move(candidate);
        }
    }

    // Times that are only valid together (a late shift against the default 18:00 end).
    Json candidate = result;
    // For example, a stored start of 20:00 fails on its own against an 18:00 end, so here all
    // stored clock times are placed together and accepted only as a set.
    for (const ParamsField& field : paramsFields()) {
        if (field.kind == FieldKind::clockTime && isPresent(stored, field.name)) {
            candidate[std::string(field.name)] = member(stored, field.name);
        }
    }
    if (!validateParams(candidate)) {
        result = std::move(candidate);
    }

    if (const Json& restDates = member(stored, "restDates"); restDates.is_array()) {
        Json kept = Json::array();
        for (const Json& key : restDates) {
            // Invalid keys are dropped one at a time rather than rejecting the whole list, and at
            // most maxRestDates valid keys are kept, the first ones in stored order.
            if (kept.size() == maxRestDates) {
                break;
            }
            if (isValidDateKey(key)) {
                kept.push_back(key);
            }
        }
        result["restDates"] = std::move(kept);
    }
    if (const Json& items = member(stored, "extraIncome"); items.is_array()) {
        Json kept = Json::array();
        for (const Json& item : items) {
            if (kept.size() == maxExtraIncome) {
                break;
            }
            // Extra income is handled the same way: invalid items are skipped and the first
            // maxExtraIncome valid ones are kept.
            if (isValidExtraIncomeItem(item)) {
                kept.push_back(item);
            }
        }
        result["extraIncome"] = std::move(kept);
    }
    // Every non-list member of result comes from a candidate that validated, and the lists hold
    // only entries that passed their item checks.
    return readRecord(result);
}

} // namespace wt
