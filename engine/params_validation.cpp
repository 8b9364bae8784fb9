#include "engine/params_validation.hpp"

#include "engine/date_key.hpp"
#include "engine/extra_income.hpp"

#include <array>
#include <cmath>
#include <string_view>

namespace wt {

namespace {

constexpr double maxAmount = 1e9;
constexpr std::size_t maxRestDates = 3660;
constexpr std::size_t maxExtraIncome = 10000;

// The fields of the record in their order, which is the order normalizeParams settles them in.
constexpr std::array<std::string_view, 25> fieldNames{
    "salaryType",     "monthlySalary",       "monthlyFund",         "yearlyBonus",         "hourlySalary",
    "monthWorkedHours", "hasLunch",          "workStart",           "workEnd",             "lunchStart",
    "lunchEnd",       "overtimeType",        "weekdayOvertimeRate", "weekendOvertimeRate", "holidayOvertimeRate",
    "overtimeHourly", "scheduleType",        "payDay",              "joinDate",            "isOvertime",
    "overtimeHours",  "isLeave",             "extraIncome",         "jobType",             "gender",
};
constexpr std::array<std::string_view, 4> timeFields{"workStart", "workEnd", "lunchStart", "lunchEnd"};

const Json& member(const Json& record, std::string_view name) {
    static const Json absent;
    if (!record.is_object()) {
        return absent;
    }
    const auto it = record.find(name);
    return it == record.end() ? absent : *it;
}

bool isOneOf(const Json& value, std::initializer_list<std::string_view> keys) {
    if (!value.is_string()) {
        return false;
    }
    const std::string& text = value.get_ref<const std::string&>();
    for (const std::string_view key : keys) {
        if (text == key) {
            return true;
        }
    }
    return false;
}

bool isAmount(const Json& value) {
    if (!value.is_number()) {
        return false;
    }
    const double number = value.get<double>();
    return std::isfinite(number) && number >= 0 && number <= maxAmount;
}

bool isClockTime(const Json& value) {
    if (!value.is_string()) {
        return false;
    }
    const std::string& text = value.get_ref<const std::string&>();
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    return text.size() == 5 && digit(text[0]) && digit(text[1]) && text[2] == ':' && digit(text[3]) &&
           digit(text[4]) && (text[0] - '0') * 10 + (text[1] - '0') <= 23 && text[3] <= '5';
}

const std::string& textOf(const Json& value) { return value.get_ref<const std::string&>(); }

bool choicesValid(const Json& r) {
    return isOneOf(member(r, "salaryType"), {"monthly", "hourly"}) &&
           isOneOf(member(r, "scheduleType"), {"double", "single", "alt"}) &&
           isOneOf(member(r, "overtimeType"), {"rate", "hour"}) && isOneOf(member(r, "gender"), {"男", "女"}) &&
           isOneOf(member(r, "jobType"), {"office", "catering", "construction", "delivery", "sales", "transport"});
}

bool switchesValid(const Json& r) {
    return member(r, "hasLunch").is_boolean() && member(r, "isLeave").is_boolean() &&
           member(r, "isOvertime").is_boolean();
}

bool amountsValid(const Json& r) {
    for (const std::string_view name :
         {"monthlySalary", "monthlyFund", "yearlyBonus", "hourlySalary", "monthWorkedHours", "weekdayOvertimeRate",
          "weekendOvertimeRate", "holidayOvertimeRate", "overtimeHourly", "overtimeHours"}) {
        if (!isAmount(member(r, name))) {
            return false;
        }
    }
    return true;
}

bool timesValid(const Json& r) {
    for (const std::string_view name : timeFields) {
        if (!isClockTime(member(r, name))) {
            return false;
        }
    }
    return true;
}

// HH:MM texts of valid times compare as text in the order of the times.
bool workEndsAfterStart(const Json& r) { return textOf(member(r, "workEnd")) > textOf(member(r, "workStart")); }

bool lunchEndsAfterStart(const Json& r) {
    return !member(r, "hasLunch").get<bool>() || textOf(member(r, "lunchEnd")) > textOf(member(r, "lunchStart"));
}

bool payDayValid(const Json& r) {
    const Json& payDay = member(r, "payDay");
    if (!payDay.is_number()) {
        return false;
    }
    const double day = payDay.get<double>();
    return day >= 1 && day <= 31 && std::trunc(day) == day;
}

bool joinDateValid(const Json& r) {
    const Json& joinDate = member(r, "joinDate");
    return joinDate.is_string() && (textOf(joinDate).empty() || isValidDateKey(joinDate));
}

bool restDatesValid(const Json& r) {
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

bool extraIncomeValid(const Json& r) {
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

struct Rule {
    bool (*holds)(const Json&);
    std::string_view message;
};

// Checked in this order; each rule may rely on the ones before it holding.
constexpr std::array<Rule, 10> rules{{
    {choicesValid, "计薪方式、排班或形象选项无效"},
    {switchesValid, "开关状态无效"},
    {amountsValid, "工资、工时和倍率须为有效的非负数字"},
    {timesValid, "请输入有效的工作与午休时间"},
    {workEndsAfterStart, "下班时间须晚于上班时间，当前暂不支持跨夜班"},
    {lunchEndsAfterStart, "午休结束时间须晚于开始时间"},
    {payDayValid, "发薪日须为1到31日"},
    {joinDateValid, "入职日期无效"},
    {restDatesValid, "休息日期无效或数量超过上限"},
    {extraIncomeValid, "外快记录格式无效"},
}};

bool isPresent(const Json& record, std::string_view name) {
    const auto it = record.find(name);
    return it != record.end() && !it->is_null();
}

} // namespace

std::optional<std::string> validateParams(const Json& value) {
    for (const Rule& rule : rules) {
        if (!rule.holds(value)) {
            return std::string(rule.message);
        }
    }
    return std::nullopt;
}

std::optional<std::string> validateParams(const SalaryParams& params) { return validateParams(toJson(params)); }

SalaryParams normalizeParams(const Json& stored) {
    if (!stored.is_object()) {
        return defaultParams();
    }
    // The lists are settled by filtering below whatever a whole-list check decides, so the
    // field-by-field pass leaves them out and stays cheap on a long ledger.
    Json result = toJson(defaultParams());
    for (const std::string_view name : fieldNames) {
        if (name == "extraIncome") {
            continue;
        }
        const auto it = stored.find(name);
        if (it == stored.end()) {
            continue;
        }
        Json candidate = result;
        candidate[std::string(name)] = *it;
        if (!validateParams(candidate)) {
            result = std::move(candidate);
        }
    }

    // Times that are only valid together (a late shift against the default 18:00 end).
    Json candidate = result;
    for (const std::string_view name : timeFields) {
        if (isPresent(stored, name)) {
            candidate[std::string(name)] = stored[std::string(name)];
        }
    }
    if (!validateParams(candidate)) {
        result = std::move(candidate);
    }

    if (const Json& restDates = member(stored, "restDates"); restDates.is_array()) {
        Json kept = Json::array();
        for (const Json& key : restDates) {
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
            if (isValidExtraIncomeItem(item)) {
                kept.push_back(item);
            }
        }
        result["extraIncome"] = std::move(kept);
    }
    return *paramsFromJson(result);
}

} // namespace wt
