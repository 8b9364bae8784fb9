#pragma once
// The settings record every figure is computed from, its defaults and its stored form.

#include "base/json.hpp"
#include "engine/choices.hpp"
#include "engine/clock_time.hpp"
#include "engine/extra_income.hpp"
#include "engine/rest_dates.hpp"

#include <optional>
#include <string>

namespace wt {

// Amounts in yuan; times of day "HH:MM" in local time, with their minutes; dates as date keys. A record held
// by the application is always one that validateParams accepts.
struct SalaryParams {
    SalaryType salaryType = SalaryType::monthly;
    double monthlySalary = 0;
    double monthlyFund = 0;
    double yearlyBonus = 0; // one twelfth counts each month
    double hourlySalary = 0;
    double monthWorkedHours = 0;
    bool hasLunch = true;
    ClockTime workStart = "09:00";
    ClockTime workEnd = "18:00";
    ClockTime lunchStart = "12:00";
    ClockTime lunchEnd = "13:00";
    OvertimeType overtimeType = OvertimeType::rate;
    double weekdayOvertimeRate = 1.5;
    double weekendOvertimeRate = 2;
    double holidayOvertimeRate = 3;
    double overtimeHourly = 0;
    ScheduleType scheduleType = ScheduleType::doubleRest;
    int payDay = 15;
    std::string joinDate; // empty: no restriction
    bool isOvertime = false;
    double overtimeHours = 0; // 0: no cap
    bool isLeave = false;
    ExtraIncomeList extraIncome;
    JobType jobType = JobType::office;
    Gender gender = Gender::male;
    std::optional<RestDates> restDates; // absent unless the user ever marked a day off

    bool operator==(const SalaryParams&) const = default;
};

// A fresh record of the defaults, without `restDates`.
SalaryParams defaultParams();

// The stored form: members in the order of the record, `restDates` last and only when present.
// (A record from outside is read by parseParams, which validates it on the way.)
Json toJson(const SalaryParams& params);

} // namespace wt
