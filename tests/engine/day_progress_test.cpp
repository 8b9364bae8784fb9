/*
 * Checks the pay engine against hand-worked figures: clock-time parsing, rates derived from
 * SalaryParams, overtime rates by day kind, the non-negative fallback, join dates, the state and
 * earnings of a day at a given instant, freezing the day when slacking off starts, and manual
 * work-log records taking the place of the clock. Most cases start from paidMonthly(), change one
 * or two fields through a lambda, and compare exact doubles, so the arithmetic in the engine and
 * in these expectations must stay the same.
 */
#include "engine/day_progress.hpp"
#include "engine/rates.hpp"
#include "engine/work_log_entry.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace wt {
namespace {

// Thursday 2026-01-08, a working day; Saturday 2026-01-10 rests under the default schedule;
// 2026-02-16 is a statutory holiday.
constexpr CivilDate workingDay{2026, 1, 8};
constexpr CivilDate restDay{2026, 1, 10};
constexpr CivilDate statutoryDay{2026, 2, 16};

// Gives the instant of a local time on date in milliseconds, the unit asOfInstant's instantMs is
// compared against below.
std::int64_t at(CivilDate date, int h, int mi, int s = 0, int ms = 0) {
    return localInstant(date, h, mi, s, ms);
}

SalaryParams paidMonthly() {
    SalaryParams params = defaultParams();
    // 10875 over 21.75 days of 8 hours is 10875 / 174 = 62.5 per hour.
    params.monthlySalary = 10875; // 62.5 per hour
    return params;
}

// The snapshot holds the regular and overtime hourly rates, the rest flag (false), the daily
// minutes and the manual flag (true); manualEntry(600, 480, 60, 90) yields 480 regular minutes at
// 60 per hour plus 120 overtime minutes at 90, 660 in all.
WorkLogEntry manualEntry(double minutes, double dailyMinutes, double regular, double overtime) {
    WorkLogEntry entry;
    entry.minutes = minutes;
    entry.billing = BillingSnapshot{regular, overtime, false, dailyMinutes, true, {}};
    return entry;
}

// Leading digits are read and the rest dropped: "9" is 9:00 = 540, "7:5x" is 7*60+5 = 425, "-1:30"
// is -60+30 = -30, and text without digits is 0; a JSON number is not read as a time at all.
TEST(Rates, ClockTimes) {
    const struct {
        std::string_view text;
        int minutes;
    } cases[] = {{"18:30", 1110}, {"00:00", 0},
                 {"23:59", 1439}, {"", 0},
                 {"9", 540},      {"7:5x", 425},
                 {"ab:cd", 0},    {":30", 30},
                 {"-1:30", -30},  {"99999999999:99999999999", 610'000'000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(parseClockTime(c.text), c.minutes);
    }
    EXPECT_EQ(parseClockTime(Json(930)), 0);
    EXPECT_EQ(parseClockTime(Json("09:30")), 570);
}

// Default hours are 09:00 to 18:00 with a one-hour lunch; only the part of lunch inside work hours
// is subtracted, so 08:00-10:00 removes 60 minutes and 19:00-20:00 none; the fund plus a twelfth
// of the bonus gives 10875 + 1000 + 1000 = 12875; the monthly divisor is 21.75 days for double
// rest and 26 for single rest, and the hourly case's monthly figure uses 24 days; a day with no
// working minutes gives an hourly rate of 0 rather than a division by zero.
TEST(Rates, DerivedFromTheRecord) {
    const struct {
        const char* name;
        std::function<void(SalaryParams&)> change;
        double dailyMinutes, lunchMinutes, hourly, monthly;
    } cases[] = {
        {"monthly defaults", [](SalaryParams&) {}, 480, 60, 62.5, 10875},
        {"fund and bonus count",
         [](SalaryParams& p) {
             p.monthlyFund = 1000;
             p.yearlyBonus = 12000;
         },
         480, 60, 12875.0 / 174, 12875},
        {"no lunch", [](SalaryParams& p) { p.hasLunch = false; }, 540, 0, 10875.0 / (21.75 * 9), 10875},
        {"lunch straddling the start",
         [](SalaryParams& p) {
             p.lunchStart = "08:00";
             p.lunchEnd = "10:00";
         },
         480, 120, 62.5, 10875},
        {"lunch outside the hours",
         [](SalaryParams& p) {
             p.lunchStart = "19:00";
             p.lunchEnd = "20:00";
         },
         540, 60, 10875.0 / (21.75 * 9), 10875},
        {"single schedule", [](SalaryParams& p) { p.scheduleType = ScheduleType::singleRest; }, 480, 60,
         10875.0 / (26 * 8), 10875},
        {"hourly pay",
         [](SalaryParams& p) {
             p.salaryType = SalaryType::hourly;
             p.hourlySalary = 30;
             p.scheduleType = ScheduleType::alternating;
         },
         480, 60, 30, 30 * 8 * 24},
        {"no working time",
         [](SalaryParams& p) {
             p.workStart = "12:00";
             p.workEnd = "13:00";
         },
         0, 60, 0, 10875},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SalaryParams params = paidMonthly();
        c.change(params);
        EXPECT_DOUBLE_EQ(dailyWorkMinutes(params), c.dailyMinutes);
        EXPECT_DOUBLE_EQ(lunchBreakMinutes(params), c.lunchMinutes);
        EXPECT_DOUBLE_EQ(hourlyRate(params), c.hourly);
        EXPECT_DOUBLE_EQ(minuteRate(params), c.hourly / 60);
        EXPECT_DOUBLE_EQ(monthlyIncome(params), c.monthly);
    }
}

// The default multipliers are 1.5, 2 and 3 for working, rest and statutory days; a zero weekend
// multiplier gives 0, and the fixed hourly type pays overtimeHourly whatever the day.
TEST(Rates, OvertimeRateByDayKind) {
    SalaryParams params = paidMonthly();
    EXPECT_DOUBLE_EQ(overtimeHourlyRate(params, workingDay), 62.5 * 1.5);
    EXPECT_DOUBLE_EQ(overtimeHourlyRate(params, restDay), 62.5 * 2);
    EXPECT_DOUBLE_EQ(overtimeHourlyRate(params, statutoryDay), 62.5 * 3);
    params.weekendOvertimeRate = 0;
    EXPECT_EQ(overtimeHourlyRate(params, restDay), 0);
    params.overtimeType = OvertimeType::hour;
    params.overtimeHourly = 80;
    EXPECT_EQ(overtimeHourlyRate(params, statutoryDay), 80);
}

// Negative, infinite and NaN numbers fall back, as do JSON strings, booleans and null, even the
// string "5"; with no fallback given, 0 is returned as is.
TEST(Rates, NonNegativeOr) {
    EXPECT_EQ(nonNegativeOr(2.5), 2.5);
    EXPECT_EQ(nonNegativeOr(-1.0, 7), 7);
    EXPECT_EQ(nonNegativeOr(std::numeric_limits<double>::infinity(), 7), 7);
    EXPECT_EQ(nonNegativeOr(std::nan(""), 7), 7);
    EXPECT_EQ(nonNegativeOr(Json("5"), 7), 7);
    EXPECT_EQ(nonNegativeOr(Json(true), 7), 7);
    EXPECT_EQ(nonNegativeOr(Json(), 7), 7);
    EXPECT_EQ(nonNegativeOr(Json(0)), 0);
    EXPECT_EQ(nonNegativeOr(Json(3)), 3);
}

// With the default parameters every date counts as joined; once a join date is set, it counts from
// that day on, inclusive.
TEST(Rates, HasJoined) {
    SalaryParams params = defaultParams();
    EXPECT_TRUE(hasJoined(params, CivilDate{1999, 1, 1}));
    params.joinDate = "2026-01-10";
    EXPECT_FALSE(hasJoined(params, CivilDate{2026, 1, 9}));
    EXPECT_TRUE(hasJoined(params, CivilDate{2026, 1, 10}));
    EXPECT_TRUE(hasJoined(params, CivilDate{2027, 1, 1}));
}

struct DayCase {
    const char* name;
    std::function<void(SalaryParams&)> change;
    std::int64_t instant;
    Granularity granularity;
    DayState state;
    double workedMinutes, regularMinutes, overtimeMinutes, amount;
};

// State is compared through keyOf so a mismatch prints readable keys; workedSeconds must always be
// the minutes times 60, and the amount is allowed a 1e-9 drift.
void expectDay(const DayCase& c, const SalaryParams& params) {
    const DayProgress progress = evaluateDay(params, c.instant, 0, c.granularity);
    EXPECT_EQ(keyOf(progress.state), keyOf(c.state));
    EXPECT_DOUBLE_EQ(progress.workedMinutes, c.workedMinutes);
    EXPECT_DOUBLE_EQ(progress.regularMinutes, c.regularMinutes);
    EXPECT_DOUBLE_EQ(progress.overtimeMinutes, c.overtimeMinutes);
    EXPECT_DOUBLE_EQ(progress.workedSeconds, c.workedMinutes * 60);
    EXPECT_NEAR(progress.earnedAmount, c.amount, 1e-9);
}

// At 62.5 per hour a minute earns 62.5 / 60: 10:30 gives 90 minutes and 93.75; whole minutes
// truncate, so 09:00:00.5 is still before and 10:30:59.999 counts 90; lunch freezes the total at
// 180 minutes; with lunch at 17:30-19:00 the day is 510 minutes, so at 18:30 the state is after,
// not lunch, and the full 500 is earned.
TEST(EvaluateDay, OrdinaryWorkingDay) {
    constexpr auto minutes = Granularity::wholeMinutes;
    constexpr auto continuous = Granularity::continuous;
    const auto noChange = [](SalaryParams&) {};
    const auto noLunch = [](SalaryParams& p) { p.hasLunch = false; };
    const DayCase cases[] = {
        {"before the start", noChange, at(workingDay, 8, 0), continuous, DayState::before, 0, 0, 0, 0},
        {"exactly at the start", noChange, at(workingDay, 9, 0), continuous, DayState::before, 0, 0, 0, 0},
        {"half a second in, continuous", noChange, at(workingDay, 9, 0, 0, 500), continuous,
         DayState::working, 0.5 / 60, 0.5 / 60, 0, 62.5 / 7200},
        {"half a second in, whole minutes", noChange, at(workingDay, 9, 0, 0, 500), minutes, DayState::before,
         0, 0, 0, 0},
        {"10:30", noChange, at(workingDay, 10, 30), continuous, DayState::working, 90, 90, 0, 93.75},
        {"10:30:59 by whole minutes", noChange, at(workingDay, 10, 30, 59, 999), minutes, DayState::working,
         90, 90, 0, 93.75},
        {"lunch", noChange, at(workingDay, 12, 30), continuous, DayState::lunch, 180, 180, 0, 187.5},
        {"lunch end", noChange, at(workingDay, 13, 0), continuous, DayState::working, 180, 180, 0, 187.5},
        {"afternoon", noChange, at(workingDay, 14, 0), continuous, DayState::working, 240, 240, 0, 250},
        {"work end", noChange, at(workingDay, 18, 0), continuous, DayState::after, 480, 480, 0, 500},
        {"evening without overtime", noChange, at(workingDay, 21, 0), continuous, DayState::after, 480, 480,
         0, 500},
        {"no lunch, 12:30", noLunch, at(workingDay, 12, 30), continuous, DayState::working, 210, 210, 0,
         210 * 10875.0 / (21.75 * 540)},
        {"no lunch, full day", noLunch, at(workingDay, 18, 0), continuous, DayState::after, 540, 540, 0,
         10875 / 21.75},
        {"lunch straddling the start",
         [](SalaryParams& p) {
             p.lunchStart = "08:00";
             p.lunchEnd = "10:00";
         },
         at(workingDay, 18, 0), continuous, DayState::after, 480, 480, 0, 500},
        {"lunch after the end is no lunch state",
         [](SalaryParams& p) {
             p.lunchStart = "17:30";
             p.lunchEnd = "19:00";
         },
         at(workingDay, 18, 30), continuous, DayState::after, 510, 510, 0, 10875.0 / 21.75},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SalaryParams params = paidMonthly();
        c.change(params);
        expectDay(c, params);
    }
}

// Overtime on a statutory or rest day counts every worked minute as overtime: 60 minutes at triple
// rate earn 3 hours' pay, overtimeHours caps it at 120, and on a rest day it runs past 18:00, so
// 09:00 to 20:00 less lunch is 600 minutes at double rate; a zero multiplier still counts the 60
// minutes but adds nothing to the 500, and a fixed overtime pay of 0 turns the rest day back into
// a holiday; a join date after the day wins over a rest date and gives before.
TEST(EvaluateDay, OvertimeRestLeaveAndJoinDate) {
    constexpr auto continuous = Granularity::continuous;
    const auto overtimeOn = [](SalaryParams& p) { p.isOvertime = true; };
    const double hour = 62.5;
    const DayCase cases[] = {
        {"statutory day with overtime", overtimeOn, at(statutoryDay, 10, 0), continuous, DayState::working,
         60, 0, 60, 3 * hour},
        {"statutory day capped at two hours",
         [](SalaryParams& p) {
             p.isOvertime = true;
             p.overtimeHours = 2;
         },
         at(statutoryDay, 15, 0), continuous, DayState::working, 120, 0, 120, 6 * hour},
        {"rest day overtime goes past the end", overtimeOn, at(restDay, 20, 0), continuous, DayState::after,
         600, 0, 600, 10 * 2 * hour},
        {"rest day without overtime", [](SalaryParams&) {}, at(restDay, 10, 0), continuous, DayState::holiday,
         0, 0, 0, 0},
        {"working day overtime without cap", overtimeOn, at(workingDay, 23, 59, 59), continuous,
         DayState::after, 480 + 359 + 59.0 / 60, 480, 359 + 59.0 / 60,
         500 + (359 + 59.0 / 60) / 60 * 1.5 * hour},
        {"working day overtime at zero multiplier",
         [](SalaryParams& p) {
             p.isOvertime = true;
             p.weekdayOvertimeRate = 0;
         },
         at(workingDay, 19, 0), continuous, DayState::after, 540, 480, 60, 500},
        {"fixed overtime pay of 0 is no overtime",
         [](SalaryParams& p) {
             p.isOvertime = true;
             p.overtimeType = OvertimeType::hour;
         },
         at(restDay, 10, 0), continuous, DayState::holiday, 0, 0, 0, 0},
        {"fixed overtime pay",
         [](SalaryParams& p) {
             p.isOvertime = true;
             p.overtimeType = OvertimeType::hour;
             p.overtimeHourly = 100;
         },
         at(workingDay, 19, 30), continuous, DayState::after, 570, 480, 90, 500 + 150},
        {"leave flag", [](SalaryParams& p) { p.isLeave = true; }, at(workingDay, 12, 0), continuous,
         DayState::leave, 0, 0, 0, 0},
        {"rest date", [](SalaryParams& p) { p.restDates = RestDates({"2026-01-08"}); }, at(workingDay, 12, 0),
         continuous, DayState::leave, 0, 0, 0, 0},
        {"before join date, also on a rest day",
         [](SalaryParams& p) {
             p.joinDate = "2026-01-11";
             p.restDates = RestDates({"2026-01-10"});
         },
         at(restDay, 12, 0), continuous, DayState::before, 0, 0, 0, 0},
        {"on the join date", [](SalaryParams& p) { p.joinDate = "2026-01-08"; }, at(workingDay, 10, 0),
         continuous, DayState::working, 60, 60, 0, hour},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SalaryParams params = paidMonthly();
        c.change(params);
        expectDay(c, params);
    }
}

// The listed Saturday is both rest and leave and still reports an 18:00 end (1080 minutes); Sunday
// 2026-01-04 is an adjusted workday, so it is weekend yet neither rest nor leave.
TEST(EvaluateDay, FlagsOfTheDay) {
    SalaryParams params = paidMonthly();
    params.restDates = RestDates({"2026-01-10"});
    const DayProgress saturday = evaluateDay(params, at(restDay, 9, 0), 0, Granularity::continuous);
    EXPECT_TRUE(saturday.weekend);
    EXPECT_TRUE(saturday.isRest);
    EXPECT_TRUE(saturday.isLeave);
    EXPECT_EQ(saturday.endMinutes, 1080);

    const DayProgress sunday = evaluateDay(params, at({2026, 1, 4}, 9, 0), 0, Granularity::continuous);
    EXPECT_TRUE(sunday.weekend);
    EXPECT_FALSE(sunday.isRest);
    EXPECT_FALSE(sunday.isLeave);
}

// A slacking start earlier on the same day freezes the day at that start, so 10:00 counts 60
// minutes (62.5) and the state stays working even at 18:30; a start on an earlier day or 0 is
// ignored, giving 120 minutes (125) at 11:00.
TEST(EvaluateDay, SlackingOffFreezesTheDay) {
    const SalaryParams params = paidMonthly();
    const auto amountAt = [&](std::int64_t instant, std::int64_t start) {
        return liveDayProgress(params, instant, start).earnedAmount;
    };
    EXPECT_EQ(asOfInstant(at(workingDay, 11, 0), at(workingDay, 10, 0)).instantMs, at(workingDay, 10, 0));
    EXPECT_EQ(asOfInstant(at(workingDay, 11, 0), at({2026, 1, 7}, 10, 0)).instantMs, at(workingDay, 11, 0));
    EXPECT_EQ(asOfInstant(at(workingDay, 11, 0), 0).instantMs, at(workingDay, 11, 0));

    EXPECT_DOUBLE_EQ(amountAt(at(workingDay, 11, 0), at(workingDay, 10, 0)), 62.5);
    EXPECT_DOUBLE_EQ(amountAt(at(workingDay, 11, 0), at({2026, 1, 7}, 10, 0)), 125);
    EXPECT_EQ(liveDayProgress(params, at(workingDay, 18, 30), at(workingDay, 10, 0)).state,
              DayState::working);
}

TEST(ApplyManualRecord, ManualFiguresReplaceTheClock) {
    const SalaryParams params = paidMonthly();
    const WorkLogEntry manual = manualEntry(600, 480, 60, 90);
    // The state still comes from the clock (lunch at 12:30) while the figures come from the entry:
    // 600 minutes, regular capped at the 480 daily minutes and the other 120 as overtime, earning
    // 480 + 180.
    const DayProgress lunch = dayProgress(params, at(workingDay, 12, 30), 0, &manual);
    EXPECT_EQ(lunch.state, DayState::lunch);
    EXPECT_EQ(lunch.workedMinutes, 600);
    EXPECT_EQ(lunch.workedSeconds, 36000);
    EXPECT_EQ(lunch.regularMinutes, 480);
    EXPECT_EQ(lunch.overtimeMinutes, 120);
    EXPECT_DOUBLE_EQ(lunch.earnedAmount, 480 + 180);

    // Slacking off does not hide a manual record.
    EXPECT_DOUBLE_EQ(
        liveDayProgress(params, at(workingDay, 15, 0), at(workingDay, 10, 0), &manual).earnedAmount, 660);

    WorkLogEntry restManual = manual;
    // Marked as rest, every minute is paid at the overtime rate: 10 hours at 90 give 900.
    restManual.billing->rest = true;
    EXPECT_DOUBLE_EQ(dayProgress(params, at(workingDay, 12, 30), 0, &restManual).earnedAmount,
                     600 / 60.0 * 90);
}

// In every case the record must leave the evaluated day unchanged: no entry, an entry not marked
// manual, one with the flag unset, one without billing, and days where a rest date, leave or a
// later join date applies.
TEST(ApplyManualRecord, LeftAloneWhereTheRecordDoesNotCount) {
    const WorkLogEntry manual = manualEntry(600, 480, 60, 90);
    WorkLogEntry automatic = manual;
    automatic.billing->manual = false;
    WorkLogEntry unmarked = manual;
    unmarked.billing->manual.reset();
    WorkLogEntry withoutBilling = manual;
    withoutBilling.billing.reset();

    const struct {
        const char* name;
        std::function<void(SalaryParams&)> change;
        const WorkLogEntry* entry;
    } cases[] = {
        {"no entry", [](SalaryParams&) {}, nullptr},
        {"automatic entry", [](SalaryParams&) {}, &automatic},
        {"entry without manual flag", [](SalaryParams&) {}, &unmarked},
        {"entry without billing", [](SalaryParams&) {}, &withoutBilling},
        {"rest date", [](SalaryParams& p) { p.restDates = RestDates({"2026-01-08"}); }, &manual},
        {"leave", [](SalaryParams& p) { p.isLeave = true; }, &manual},
        {"before join date", [](SalaryParams& p) { p.joinDate = "2026-01-09"; }, &manual},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SalaryParams params = paidMonthly();
        c.change(params);
        const std::int64_t instant = at(workingDay, 10, 30);
        const DayProgress evaluated = evaluateDay(params, instant, 0, Granularity::wholeMinutes);
        EXPECT_EQ(applyManualRecord(params, instant, evaluated, c.entry), evaluated);
        EXPECT_EQ(dayProgress(params, instant, 0, c.entry), evaluated);
    }
}

} // namespace
} // namespace wt
