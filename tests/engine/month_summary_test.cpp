/*
 * Tests monthSummary, which totals a month's pay up to an instant. It combines past working days,
 * taken from log records or assumed from the schedule, with today's live amount and dated extra
 * income. The file also tests daysToPayday, the work countdowns, formatMoney and monthWorkTotals.
 * Most cases read the clock at 10:00 on January 8, 2026.
 */
#include "engine/countdown.hpp"
#include "engine/date_key.hpp"
#include "engine/money_format.hpp"
#include "engine/month_summary.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace wt {
namespace {

std::int64_t at(CivilDate date, int h, int mi, int s = 0, int ms = 0) {
    return localInstant(date, h, mi, s, ms);
}

// 10875 / 21.75 days = 500 a day. The default 09:00–18:00 day less the 12:00–13:00 lunch is 8
// hours, and 500 / 8 = 62.5.
SalaryParams paidMonthly() {
    SalaryParams params = defaultParams();
    params.monthlySalary = 10875; // 62.5 per hour
    return params;
}

SalaryParams paidHourly(double hourly) {
    SalaryParams params = defaultParams();
    params.salaryType = SalaryType::hourly;
    params.hourlySalary = hourly;
    return params;
}

// The snapshot holds the given rate, 1.5 times that rate and the manual flag; the default rate of
// 62.5 matches paidMonthly.
WorkLogEntry recorded(double minutes, std::optional<bool> manual, double regular = 62.5) {
    WorkLogEntry entry;
    entry.minutes = minutes;
    entry.billing = BillingSnapshot{regular, regular * 1.5, false, 480, manual, {}};
    return entry;
}

ExtraIncomeItem income(std::string date, double amount) {
    return {"1", amount, std::move(date), "提成/绩效", {}};
}

struct SummaryCase {
    const char* name;
    SalaryParams params;
    std::int64_t now;
    WorkLog log;
    MonthSummary expected;
};

TEST(MonthSummary, PastDaysTodayAndExtraIncome) {
    // Four working days lie before the 8th: the 1st is a holiday, the 2nd and 3rd rest, the 4th is
    // a working Sunday and the 5th to 7th are weekdays. Assumed, they give 4 × 500 = 2000, and the
    // hour today adds 62.5.
    const std::int64_t jan8 = at({2026, 1, 8}, 10, 0);
    // Joining on the 10th with the clock on the 15th leaves only the 12th to 14th, worth 1500. The
    // income dated the 5th still adds 100: 1500 + 62.5 + 100 = 1662.5.
    SalaryParams joinedOnThe10th = paidMonthly();
    joinedOnThe10th.joinDate = "2026-01-10";
    joinedOnThe10th.extraIncome.assign({income("2026-01-05", 100)});
    // Only January items dated up to and including today count: 4 on the 8th and 16 on the 1st,
    // giving 20. The 9th and the items of other months are left out.
    SalaryParams withIncome = paidMonthly();
    withIncome.extraIncome.assign({income("2026-01-09", 1), income("2025-12-31", 2), income("2026-01-08", 4),
                                   income("2027-01-02", 8), income("2026-01-01", 16)});
    // Stored hours stand for the past at 10 × 30 = 300 and make the month estimated, but they add
    // no worked minutes or workdays.
    SalaryParams hourlyWithHours = paidHourly(30);
    hourlyWithHours.monthWorkedHours = 10;
    SalaryParams restOn6th = paidMonthly();
    restOn6th.restDates = RestDates({"2026-01-06"});

    // Fields: estimated, today, month, pastWorkdays, past, daily, extra, workMinutes, workHours, workDays,
    // hasDetail.
    const SummaryCase cases[] = {
        {"monthly, no records: assumed working days",
         paidMonthly(),
         jan8,
         {},
         {true, 62.5, 2062.5, 4, 2000, 500, 0, 60, 1, 4, false}},
        {"a cleared day counts nothing",
         paidMonthly(),
         jan8,
         {{"2026-01-05", recorded(0, true)}},
         {true, 62.5, 1562.5, 3, 1500, 500, 0, 60, 1, 3, true}},
        {"every past working day confirmed by hand",
         paidMonthly(),
         jan8,
         {{"2026-01-04", recorded(480, true)},
          {"2026-01-05", recorded(480, true)},
          {"2026-01-06", recorded(600, true)},
          {"2026-01-07", recorded(480, true)}},
         {false, 62.5, 2062.5 + 187.5, 4, 2000 + 187.5, 500, 0, 2100, 35, 4, true}},
        {"a record on a holiday counts beside the assumed days",
         paidMonthly(),
         jan8,
         {{"2026-01-02", recorded(120, true)}},
         {true, 62.5, 2062.5 + 125, 5, 2125, 500, 0, 180, 3, 5, true}},
        {"a rest date adds nothing and its record is ignored",
         restOn6th,
         jan8,
         {{"2026-01-06", recorded(480, false)}},
         {true, 62.5, 1562.5, 3, 1500, 500, 0, 60, 1, 3, false}},
        {"records after today and of other months are ignored",
         paidMonthly(),
         jan8,
         {{"2026-01-09", recorded(480, true)}, {"2025-12-31", recorded(480, true)}},
         {true, 62.5, 2062.5, 4, 2000, 500, 0, 60, 1, 4, false}},
        {"join date on the 10th",
         joinedOnThe10th,
         at({2026, 1, 15}, 10, 0),
         {},
         {true, 62.5, 1662.5, 3, 1500, 500, 100, 60, 1, 3, false}},
        {"extra income up to today",
         withIncome,
         jan8,
         {},
         {true, 62.5, 2062.5 + 20, 4, 2000, 500, 20, 60, 1, 4, false}},
        {"first of the month",
         paidMonthly(),
         at({2026, 6, 1}, 9, 30),
         {{"2026-05-29", recorded(480, false)}},
         {false, 31.25, 31.25, 0, 0, 500, 0, 30, 0.5, 0, false}},
        {"hourly without records or hours",
         paidHourly(30),
         jan8,
         {},
         {false, 30, 30, 0, 0, 240, 0, 60, 1, 0, false}},
        {"hourly without records, stored hours",
         hourlyWithHours,
         jan8,
         {},
         {true, 30, 330, 0, 300, 240, 0, 60, 1, 0, false}},
        // The automatic record of 0 minutes is worth a full day but counts as no workday.
        {"hourly with records",
         paidHourly(30),
         jan8,
         {{"2026-01-02", recorded(120, true, 30)},
          {"2026-01-05", recorded(300, false, 30)},
          {"2026-01-06", recorded(0, false, 30)}},
         {true, 30, 30 + 60 + 240 + 240, 2, 540, 240, 0, 120 + 480 + 480 + 60, 19, 2, true}},
        {"hourly, confirmed records only",
         paidHourly(30),
         jan8,
         {{"2026-01-05", recorded(90, true, 30)}},
         {false, 30, 75, 1, 45, 240, 0, 150, 2.5, 1, true}},
        {"record without billing at the current rate",
         paidHourly(30),
         jan8,
         {{"2026-01-05", WorkLogEntry{60, 0, std::nullopt, std::nullopt, std::nullopt, {}}}},
         {true, 30, 60, 1, 30, 240, 0, 120, 2, 1, true}},
    };
    // With a manual record on each past working day the month is no longer estimated, and the 120
    // minutes past 480 on the 6th pay 120 × 62.5 × 1.5 / 60 = 187.5. For hourly pay an automatic
    // record is valued as a full 8-hour day, 240, with 300 minutes or with 0, while a manual
    // record pays its own minutes, 120 giving 60.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MonthSummary s = monthSummary(c.params, c.now, c.log);
        EXPECT_EQ(s.estimated, c.expected.estimated);
        EXPECT_DOUBLE_EQ(s.todayAmount, c.expected.todayAmount);
        EXPECT_DOUBLE_EQ(s.monthAmount, c.expected.monthAmount);
        EXPECT_EQ(s.pastWorkdays, c.expected.pastWorkdays);
        EXPECT_DOUBLE_EQ(s.pastAmount, c.expected.pastAmount);
        EXPECT_DOUBLE_EQ(s.dailyAmount, c.expected.dailyAmount);
        EXPECT_DOUBLE_EQ(s.extraTotal, c.expected.extraTotal);
        EXPECT_DOUBLE_EQ(s.workMinutes, c.expected.workMinutes);
        EXPECT_DOUBLE_EQ(s.workHours, c.expected.workHours);
        EXPECT_EQ(s.workDays, c.expected.workDays);
        EXPECT_EQ(s.hasDetail, c.expected.hasDetail);
    }
}

TEST(MonthSummary, TodayFollowsTheLiveClock) {
    const SalaryParams params = paidMonthly();
    const WorkLog log{{"2026-01-08", recorded(600, true)}};
    // 60.5 minutes have passed since 09:00, so today is 62.5 × 60.5 / 60.
    EXPECT_DOUBLE_EQ(monthSummary(params, at({2026, 1, 8}, 10, 0, 30), {}).todayAmount, 62.5 * 60.5 / 60);
    // The fourth argument sets the instant for today's amount: 09:30 gives 30 minutes, 31.25,
    // although the clock reads 10:00.
    EXPECT_DOUBLE_EQ(monthSummary(params, at({2026, 1, 8}, 10, 0), {}, at({2026, 1, 8}, 9, 30)).todayAmount,
                     31.25);
    // Today's manual record replaces the clock but never makes the month estimated.
    const MonthSummary withRecord = monthSummary(params, at({2026, 1, 8}, 10, 0), log);
    // The 600 manual minutes give the 500 day plus 120 minutes at 1.5 times, 187.5.
    EXPECT_DOUBLE_EQ(withRecord.todayAmount, 500 + 120 * 62.5 * 1.5 / 60);
    EXPECT_DOUBLE_EQ(withRecord.workMinutes, 600);
    EXPECT_FALSE(withRecord.hasDetail);
}

TEST(DaysToPayday, NextPaydayInCalendarDays) {
    const struct {
        double payDay;
        CivilDate today;
        int days;
    } cases[] = {
        {31, {2026, 4, 30}, 0},           {15, {2026, 1, 20}, 26},
        {31, {2026, 2, 1}, 27},           {15, {2026, 1, 15}, 0},
        {15, {2026, 1, 16}, 30},          {0, {2026, 1, 10}, 5},
        {std::nan(""), {2026, 1, 10}, 5}, {15.9, {2026, 1, 10}, 5},
        {40, {2026, 1, 30}, 1},           {-3, {2026, 1, 1}, 0},
        {10, {2026, 12, 20}, 21},         {31, {2026, 1, 31}, 0},
        {30, {2028, 2, 29}, 0},           {29, {2027, 2, 1}, 27},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(dateKey(c.today) + " payday " + std::to_string(c.payDay));
        // Payday 15 from January 20 lands on February 15, 11 + 15 = 26 days. Payday 31 in 30-day
        // April and 40 in January both go to the month's last day. Payday 0, NaN and 15.9 all land
        // on the 15th, five days from the 10th, and -3 lands on the 1st.
        EXPECT_EQ(daysToPayday(c.payDay, at(c.today, 23, 59, 59)), c.days);
    }
}

TEST(Countdown, SecondsToWorkEndAndStart) {
    const SalaryParams params = defaultParams();
    const CivilDate day{2026, 1, 8};
    EXPECT_EQ(secondsToWorkEnd(params, at(day, 17, 59, 30)), 30);
    // The 900 ms past the second do not shorten the 30 seconds left.
    EXPECT_EQ(secondsToWorkEnd(params, at(day, 17, 59, 30, 900)), 30);
    EXPECT_EQ(secondsToWorkEnd(params, at(day, 18, 0, 30)), -30);
    EXPECT_EQ(secondsToWorkStart(params, at(day, 8, 0)), 3600);
    // At 23:00 the start is measured back to 09:00 of the same day.
    EXPECT_EQ(secondsToWorkStart(params, at(day, 23, 0)), -14 * 3600);
}

TEST(FormatMoney, TwoDecimalsAndGroups) {
    const struct {
        double amount;
        const char* text;
    } cases[] = {
        {0, "0.00"},
        {999.999, "1,000.00"},
        {1234567.891, "1,234,567.89"},
        {1.005, "1.00"},
        {0.125, "0.13"},
        {0.375, "0.38"},
        {100, "100.00"},
        {123456, "123,456.00"},
        {-1234.5, "-1,234.50"},
        {-999.999, "-1,000.00"},
        {62.5, "62.50"},
        {1e12, "1,000,000,000,000.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // 1.005 is held in binary just below 1.005 and gives 1.00, while 0.125 and 0.375 are exact
        // halves and round up.
        EXPECT_EQ(formatMoney(c.amount), c.text);
    }
}

TEST(MonthWorkTotals, RecordedMinutesBeforeToday) {
    WorkLog log{{"2026-01-02", recorded(0.4, true)},  {"2026-01-03", recorded(0.5, true)},
                {"2026-01-05", recorded(300, false)}, {"2026-01-08", recorded(480, true)},
                {"2026-01-20", recorded(480, true)},  {"2025-12-31", recorded(480, true)}};
    const MonthWorkTotals totals = monthWorkTotals(2026, 1, at({2026, 1, 8}, 23, 0), log);
    // Only days before the 8th count here: three records make 301 minutes but only two days, and
    // the automatic 300 counts as logged rather than as 480.
    EXPECT_EQ(totals.minutes, 301);
    EXPECT_EQ(totals.days, 2);
    EXPECT_DOUBLE_EQ(totals.hours, 301.0 / 60);

    // A past month counts in full from a later clock; a later month gives empty totals.
    const MonthWorkTotals december = monthWorkTotals(2025, 12, at({2026, 1, 8}, 23, 0), log);
    EXPECT_EQ(december.minutes, 480);
    EXPECT_EQ(december.days, 1);
    EXPECT_EQ(monthWorkTotals(2026, 2, at({2026, 1, 8}, 23, 0), log), MonthWorkTotals{});
}

} // namespace
} // namespace wt
