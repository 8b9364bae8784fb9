#pragma once
// What the current month has brought so far, and the month's recorded work.

#include "base/local_time.hpp"
#include "engine/salary_params.hpp"
#include "engine/work_log_entry.hpp"

#include <cstdint>

namespace wt {

struct MonthSummary {
    bool estimated = false; // part of the past amount is assumed or not hand-confirmed
    double todayAmount = 0; // continuous evaluation of today
    double monthAmount = 0; // pastAmount + todayAmount + extraTotal
    int pastWorkdays = 0;
    double pastAmount = 0;  // the month's days before today
    double dailyAmount = 0; // pay of a full regular day
    double extraTotal = 0;  // extra income dated this month up to today
    double workMinutes = 0; // effective minutes of past records plus today's worked minutes
    double workHours = 0;
    int workDays = 0;       // equal to pastWorkdays
    bool hasDetail = false; // at least one counted work-log record before today

    bool operator==(const MonthSummary&) const = default;
};

// The summary of the month of `now` (local calendar). `slackingStartMs` as for liveDayProgress.
MonthSummary monthSummary(const SalaryParams& params, const ZonedInstant& now, const WorkLog& workLog,
                          std::int64_t slackingStartMs = 0);

struct MonthWorkTotals {
    double minutes = 0; // whole minutes
    int days = 0;
    double hours = 0; // minutes / 60

    bool operator==(const MonthWorkTotals&) const = default;
};

// The recorded minutes and days of `year`-`month` (1 to 12) before the date of `now`, each
// entry's minutes rounded half up; rest dates, `joinDate` and the full-day rule do not apply.
MonthWorkTotals monthWorkTotals(int year, int month, const ZonedInstant& now, const WorkLog& workLog);

} // namespace wt
