/*
 * Derives every rate from the settings record. dailyWorkMinutes and monthlyIncome are the base
 * figures. hourlyRate spreads monthly income over workDaysPerMonth of the schedule times the day's
 * hours, and minuteRate divides that by 60. overtimeHourlyRate either returns the fixed overtime
 * amount or multiplies the hourly rate by the multiplier for dayKind of the date. hasJoined
 * compares date keys as text, which orders them like dates once both have the YYYY-MM-DD shape.
 */
#include "engine/rates.hpp"

#include "engine/calendar.hpp"
#include "engine/date_key.hpp"

#include <algorithm>

namespace wt {

namespace {

// Only the shape is checked, digits and two dashes, not whether the date exists: "2024-13-40"
// passes.
bool hasDateKeyShape(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
        return false;
    }
    for (const std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
    }
    return true;
}

} // namespace

double dailyWorkMinutes(const SalaryParams& params) {
    const double start = params.workStart.minutes();
    const double end = params.workEnd.minutes();
    double overlap = 0;
    if (params.hasLunch) {
        // Only the part of lunch inside the working hours is removed. Example: 09:00–18:00 with
        // lunch 12:00–13:00 gives min(1080, 780) − max(540, 720) = 60, so the day is 540 − 60 =
        // 480 minutes; a lunch wholly outside the hours gives a negative overlap, clamped to 0.
        overlap = std::max(0.0, std::min<double>(end, params.lunchEnd.minutes()) -
                                    std::max<double>(start, params.lunchStart.minutes()));
    }
    // An end at or before the start yields 0, not a negative day.
    return std::max(0.0, end - start - overlap);
}

double lunchBreakMinutes(const SalaryParams& params) {
    if (!params.hasLunch) {
        return 0;
    }
    return std::max(0, params.lunchEnd.minutes() - params.lunchStart.minutes());
}

double monthlyIncome(const SalaryParams& params) {
    if (params.salaryType == SalaryType::hourly) {
        return params.hourlySalary * (dailyWorkMinutes(params) / 60) * workDaysPerMonth(params.scheduleType);
    }
    // Example: a yearly bonus of 12000 adds 1000 to each month.
    return params.monthlySalary + params.monthlyFund + params.yearlyBonus / 12;
}

double hourlyRate(const SalaryParams& params) {
    if (params.salaryType == SalaryType::hourly) {
        return params.hourlySalary;
    }
    const double hours = dailyWorkMinutes(params) / 60;
    // The negated test also catches NaN, and it keeps the division below from dividing by zero.
    if (!(hours > 0)) {
        return 0;
    }
    // Example: 8000 a month, a 480-minute day, and a schedule that gives 20 days: 8000 / (20 × 8)
    // = 50 per hour.
    return monthlyIncome(params) / (workDaysPerMonth(params.scheduleType) * hours);
}

double minuteRate(const SalaryParams& params) { return hourlyRate(params) / 60; }

double overtimeHourlyRate(const SalaryParams& params, CivilDate date) {
    if (params.overtimeType == OvertimeType::hour) {
        return nonNegativeOr(params.overtimeHourly, 0);
    }
    double multiplier = 0;
    switch (dayKind(params, date)) {
    // The fallbacks 3, 2 and 1.5 match the record's default multipliers.
    case DayKind::statutory: multiplier = nonNegativeOr(params.holidayOvertimeRate, 3); break;
    case DayKind::rest: multiplier = nonNegativeOr(params.weekendOvertimeRate, 2); break;
    case DayKind::workday: multiplier = nonNegativeOr(params.weekdayOvertimeRate, 1.5); break;
    }
    return hourlyRate(params) * multiplier;
}

bool hasJoined(const SalaryParams& params, std::string_view dateKey) {
    // A join date without the key shape, including an empty one, never excludes a date.
    return !hasDateKeyShape(params.joinDate) || dateKey >= std::string_view(params.joinDate);
}

bool hasJoined(const SalaryParams& params, CivilDate date) { return hasJoined(params, wt::dateKey(date)); }

} // namespace wt
