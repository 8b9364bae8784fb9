#include "engine/rates.hpp"

#include "engine/calendar.hpp"
#include "engine/date_key.hpp"

#include <algorithm>

namespace wt {

namespace {

// The decimal integer at the start of `piece` (an optional sign, then digits), 0 when there is none.
int leadingInteger(std::string_view piece) {
    std::size_t i = 0;
    bool negative = false;
    if (i < piece.size() && (piece[i] == '-' || piece[i] == '+')) {
        negative = piece[i] == '-';
        ++i;
    }
    // Far beyond any time of day, yet hours * 60 + minutes of absurd texts cannot overflow an int.
    constexpr std::int64_t limit = 10'000'000;
    std::int64_t value = 0;
    for (; i < piece.size() && piece[i] >= '0' && piece[i] <= '9'; ++i) {
        value = std::min(limit, value * 10 + (piece[i] - '0'));
    }
    return static_cast<int>(negative ? -value : value);
}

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

int parseClockTime(std::string_view text) {
    if (text.empty()) {
        return 0;
    }
    const std::size_t colon = text.find(':');
    const int hours = leadingInteger(text.substr(0, colon));
    if (colon == std::string_view::npos) {
        return hours * 60;
    }
    const std::string_view rest = text.substr(colon + 1);
    return hours * 60 + leadingInteger(rest.substr(0, rest.find(':')));
}

double dailyWorkMinutes(const SalaryParams& params) {
    const double start = parseClockTime(params.workStart);
    const double end = parseClockTime(params.workEnd);
    double overlap = 0;
    if (params.hasLunch) {
        overlap = std::max(0.0, std::min<double>(end, parseClockTime(params.lunchEnd)) -
                                    std::max<double>(start, parseClockTime(params.lunchStart)));
    }
    return std::max(0.0, end - start - overlap);
}

double lunchBreakMinutes(const SalaryParams& params) {
    if (!params.hasLunch) {
        return 0;
    }
    return std::max(0, parseClockTime(params.lunchEnd) - parseClockTime(params.lunchStart));
}

double monthlyIncome(const SalaryParams& params) {
    if (params.salaryType == SalaryType::hourly) {
        return params.hourlySalary * (dailyWorkMinutes(params) / 60) * workDaysPerMonth(params.scheduleType);
    }
    return params.monthlySalary + params.monthlyFund + params.yearlyBonus / 12;
}

double hourlyRate(const SalaryParams& params) {
    if (params.salaryType == SalaryType::hourly) {
        return params.hourlySalary;
    }
    const double hours = dailyWorkMinutes(params) / 60;
    if (!(hours > 0)) {
        return 0;
    }
    return monthlyIncome(params) / (workDaysPerMonth(params.scheduleType) * hours);
}

double minuteRate(const SalaryParams& params) { return hourlyRate(params) / 60; }

double overtimeHourlyRate(const SalaryParams& params, CivilDate date) {
    if (params.overtimeType == OvertimeType::hour) {
        return nonNegativeOr(params.overtimeHourly, 0);
    }
    double multiplier = 0;
    switch (dayKind(params, date)) {
    case DayKind::statutory:
        multiplier = nonNegativeOr(params.holidayOvertimeRate, 3);
        break;
    case DayKind::rest:
        multiplier = nonNegativeOr(params.weekendOvertimeRate, 2);
        break;
    case DayKind::workday:
        multiplier = nonNegativeOr(params.weekdayOvertimeRate, 1.5);
        break;
    }
    return hourlyRate(params) * multiplier;
}

bool hasJoined(const SalaryParams& params, std::string_view dateKey) {
    return !hasDateKeyShape(params.joinDate) || dateKey >= std::string_view(params.joinDate);
}

bool hasJoined(const SalaryParams& params, CivilDate date) { return hasJoined(params, wt::dateKey(date)); }

} // namespace wt
