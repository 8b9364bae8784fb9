#include "engine/salary_params.hpp"

#include "engine/params_validation.hpp"

#include <utility>

namespace wt {

namespace {

template <typename E> E choiceOf(const Json& value, std::optional<E> (*fromKey)(std::string_view)) {
    return *fromKey(value.get_ref<const std::string&>());
}

} // namespace

SalaryParams defaultParams() { return SalaryParams{}; }

Json toJson(const SalaryParams& params) {
    Json json = Json::object();
    json["salaryType"] = keyOf(params.salaryType);
    json["monthlySalary"] = params.monthlySalary;
    json["monthlyFund"] = params.monthlyFund;
    json["yearlyBonus"] = params.yearlyBonus;
    json["hourlySalary"] = params.hourlySalary;
    json["monthWorkedHours"] = params.monthWorkedHours;
    json["hasLunch"] = params.hasLunch;
    json["workStart"] = params.workStart.text();
    json["workEnd"] = params.workEnd.text();
    json["lunchStart"] = params.lunchStart.text();
    json["lunchEnd"] = params.lunchEnd.text();
    json["overtimeType"] = keyOf(params.overtimeType);
    json["weekdayOvertimeRate"] = params.weekdayOvertimeRate;
    json["weekendOvertimeRate"] = params.weekendOvertimeRate;
    json["holidayOvertimeRate"] = params.holidayOvertimeRate;
    json["overtimeHourly"] = params.overtimeHourly;
    json["scheduleType"] = keyOf(params.scheduleType);
    json["payDay"] = static_cast<double>(params.payDay);
    json["joinDate"] = params.joinDate;
    json["isOvertime"] = params.isOvertime;
    json["overtimeHours"] = params.overtimeHours;
    json["isLeave"] = params.isLeave;
    Json items = Json::array();
    for (const ExtraIncomeItem& item : params.extraIncome) {
        items.push_back(toJson(item));
    }
    json["extraIncome"] = std::move(items);
    json["jobType"] = keyOf(params.jobType);
    json["gender"] = keyOf(params.gender);
    if (params.restDates) {
        Json keys = Json::array();
        for (const std::string& key : *params.restDates) {
            keys.push_back(key);
        }
        json["restDates"] = std::move(keys);
    }
    return json;
}

std::optional<SalaryParams> paramsFromJson(const Json& value) {
    if (validateParams(value)) {
        return std::nullopt;
    }
    SalaryParams params;
    params.salaryType = choiceOf(value.at("salaryType"), salaryTypeFromKey);
    params.monthlySalary = value.at("monthlySalary").get<double>();
    params.monthlyFund = value.at("monthlyFund").get<double>();
    params.yearlyBonus = value.at("yearlyBonus").get<double>();
    params.hourlySalary = value.at("hourlySalary").get<double>();
    params.monthWorkedHours = value.at("monthWorkedHours").get<double>();
    params.hasLunch = value.at("hasLunch").get<bool>();
    params.workStart = value.at("workStart").get<std::string>();
    params.workEnd = value.at("workEnd").get<std::string>();
    params.lunchStart = value.at("lunchStart").get<std::string>();
    params.lunchEnd = value.at("lunchEnd").get<std::string>();
    params.overtimeType = choiceOf(value.at("overtimeType"), overtimeTypeFromKey);
    params.weekdayOvertimeRate = value.at("weekdayOvertimeRate").get<double>();
    params.weekendOvertimeRate = value.at("weekendOvertimeRate").get<double>();
    params.holidayOvertimeRate = value.at("holidayOvertimeRate").get<double>();
    params.overtimeHourly = value.at("overtimeHourly").get<double>();
    params.scheduleType = choiceOf(value.at("scheduleType"), scheduleTypeFromKey);
    params.payDay = static_cast<int>(value.at("payDay").get<double>());
    params.joinDate = value.at("joinDate").get<std::string>();
    params.isOvertime = value.at("isOvertime").get<bool>();
    params.overtimeHours = value.at("overtimeHours").get<double>();
    params.isLeave = value.at("isLeave").get<bool>();
    std::vector<ExtraIncomeItem> items;
    items.reserve(value.at("extraIncome").size());
    for (const Json& item : value.at("extraIncome")) {
        items.push_back(extraIncomeItemFromJson(item));
    }
    params.extraIncome.assign(std::move(items));
    params.jobType = choiceOf(value.at("jobType"), jobTypeFromKey);
    params.gender = choiceOf(value.at("gender"), genderFromKey);
    if (const auto restDates = value.find("restDates"); restDates != value.end()) {
        params.restDates = RestDates(restDates->get<std::vector<std::string>>());
    }
    return params;
}

} // namespace wt
