// The clock's two hot paths on the heaviest record the settings allow: ten years of daily work-log
// entries, 3660 rest dates and 10000 extra-income items. liveDayProgress runs every 80 ms and
// the clock refresh (whose heaviest part is monthSummary) every second while the clock page is shown.

#include "base/local_time.hpp"
#include "engine/countdown.hpp"
#include "engine/date_key.hpp"
#include "engine/day_progress.hpp"
#include "engine/month_summary.hpp"
#include "engine/rates.hpp"
#include "engine/salary_params.hpp"
#include "engine/work_log_entry.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace wt {
namespace {

// Tuesday 2026-03-31, mid-afternoon: the month's longest walk of past days.
constexpr CivilDate benchDay{2026, 3, 31};
// The instants stay within an hour of 15:12 on that day, advancing by the clock's 80 ms tick (the
// live amount) or by a second (the full refresh).
constexpr std::int64_t ticksPerHour = 3600 * 1000 / 80;

struct HeavyRecord {
    SalaryParams params;
    WorkLog workLog;
    std::int64_t now = 0;
};

HeavyRecord makeHeavyRecord(SalaryType salaryType) {
    HeavyRecord heavy;
    SalaryParams& params = heavy.params;
    params = defaultParams();
    params.salaryType = salaryType;
    params.monthlySalary = 10875;
    params.hourlySalary = 62.5;
    params.isOvertime = true;

    // Rest dates from 2016-01-01 on: none falls in the benchmark month, so every day is looked up
    // and missed, the clock's usual case.
    std::vector<std::string> restKeys;
    for (int i = 0; i < 3660; ++i) {
        restKeys.push_back(dateKey(addDays({2016, 1, 1}, i)));
    }
    params.restDates = RestDates(std::move(restKeys));

    const std::int64_t spanDays = daysBetween({2016, 4, 1}, benchDay);
    std::vector<ExtraIncomeItem> extra;
    for (int i = 0; i < 10000; ++i) {
        ExtraIncomeItem item;
        item.id = std::to_string(1'700'000'000'000LL + i);
        item.amount = 100 + i % 50;
        item.date = dateKey(addDays({2016, 4, 1}, i * spanDays / 10000));
        item.note = "提成/绩效";
        extra.push_back(std::move(item));
    }
    params.extraIncome = ExtraIncomeList(std::move(extra));

    // Every day of the ten years before today, manual and automatic records alternating.
    for (CivilDate date{2016, 4, 1}; date < benchDay; date = addDays(date, 1)) {
        WorkLogEntry entry = makeWorkLogEntry(params, date, 420 + daysFromCivil(date) % 180, nullptr, 0);
        entry.billing->manual = daysFromCivil(date) % 2 == 0;
        heavy.workLog.emplace(dateKey(date), std::move(entry));
    }
    heavy.now = localInstant(benchDay, 15, 12, 34, 567);
    return heavy;
}

void liveDayProgressBench(benchmark::State& state) {
    const HeavyRecord heavy = makeHeavyRecord(SalaryType::monthly);
    std::int64_t tick = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(liveDayProgress(heavy.params, heavy.now + tick * 80, 0, nullptr));
        tick = (tick + 1) % ticksPerHour;
    }
}
BENCHMARK(liveDayProgressBench)->Name("liveDayProgress");

void liveDayProgressManualBench(benchmark::State& state) {
    HeavyRecord heavy = makeHeavyRecord(SalaryType::monthly);
    WorkLogEntry today = makeWorkLogEntry(heavy.params, benchDay, 300, nullptr, 0);
    today.billing->manual = true;
    std::int64_t tick = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(liveDayProgress(heavy.params, heavy.now + tick * 80, 0, &today));
        tick = (tick + 1) % ticksPerHour;
    }
}
BENCHMARK(liveDayProgressManualBench)->Name("liveDayProgress/manualRecord");

void monthSummaryBench(benchmark::State& state) {
    const HeavyRecord heavy = makeHeavyRecord(static_cast<SalaryType>(state.range(0)));
    std::int64_t second = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(monthSummary(heavy.params, heavy.now + second * 1000, heavy.workLog, 0));
        second = (second + 1) % 3600;
    }
}
BENCHMARK(monthSummaryBench)
    ->Name("monthSummary")
    ->ArgName("hourly")
    ->Arg(static_cast<int>(SalaryType::monthly))
    ->Arg(static_cast<int>(SalaryType::hourly))
    ->Unit(benchmark::kMicrosecond);

// The figures of one clock refresh, without writing them as JSON.
struct RefreshFigures {
    DayProgress progress;
    MonthSummary month;
    bool restToday = false;
    double dailyMinutes = 0;
    double hourly = 0;
    double perMinute = 0;
    std::int64_t toWorkEnd = 0;
    std::int64_t toWorkStart = 0;
};

RefreshFigures refresh(const SalaryParams& params, const WorkLog& workLog, std::int64_t nowMs) {
    const ZonedInstant now(nowMs);
    const std::string key = dateKey(now.local.date());
    const auto entry = workLog.find(key);
    const WorkLogEntry* today = entry == workLog.end() ? nullptr : &entry->second;
    RefreshFigures figures;
    figures.progress = dayProgress(params, now, 0, today);
    figures.month = monthSummary(params, now, workLog, 0);
    figures.restToday = params.restDates && params.restDates->contains(std::string_view(key));
    figures.dailyMinutes = dailyWorkMinutes(params);
    figures.hourly = hourlyRate(params);
    figures.perMinute = minuteRate(params);
    figures.toWorkEnd = secondsToWorkEnd(params, now);
    figures.toWorkStart = secondsToWorkStart(params, now);
    return figures;
}

void clockRefreshBench(benchmark::State& state) {
    const HeavyRecord heavy = makeHeavyRecord(SalaryType::monthly);
    std::int64_t second = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(refresh(heavy.params, heavy.workLog, heavy.now + second * 1000));
        second = (second + 1) % 3600;
    }
}
BENCHMARK(clockRefreshBench)->Name("clockRefresh")->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace wt
