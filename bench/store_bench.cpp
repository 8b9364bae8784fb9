// The local data's hot paths on a real SQLite file: recording today's minutes into a ten-year work
// log, reading that log, and reading settings with 10000 extra-income items. Meaningful figures
// need the release preset:
//   cmake --preset release -B build/store-release && cmake --build build/store-release --target store_bench

#include "base/clock.hpp"
#include "engine/date_key.hpp"
#include "engine/salary_params.hpp"
#include "engine/work_log_entry.hpp"
#include "store/local_store.hpp"
#include "store/salary_store.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace wt {
namespace {

constexpr CivilDate today{2026, 3, 4};
constexpr int workLogDays = 3650;

// A benchmark over a store that refused its set-up would measure nothing.
void storeOrExit(LocalStore& store, std::string_view key, Json value) {
    if (!store.set(key, std::move(value))) std::abort();
}

class BenchStore {
  public:
    explicit BenchStore(sql::SyncMode syncMode = sql::SyncMode::full) {
        std::string pattern = (std::filesystem::temp_directory_path() / "wagetick-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        m_folder = pattern;
        sql::DatabaseOptions options;
        options.syncMode = syncMode;
        auto opened = LocalStore::open(m_folder / "wagetick.db", options);
        if (!opened) std::abort();
        m_store = std::move(opened).value();
    }
    ~BenchStore() {
        m_store.reset();
        std::filesystem::remove_all(m_folder);
    }

    LocalStore& store() { return *m_store; }
    PinnedClock& clock() { return m_clock; }

    // One automatic-looking entry per day for ten years up to today.
    void fillWorkLog() {
        const SalaryParams params = defaultParams();
        Json log = Json::object();
        for (int back = workLogDays - 1; back >= 0; --back) {
            const CivilDate date = addDays(today, -back);
            WorkLogEntry entry = makeWorkLogEntry(params, date, 480, nullptr, m_clock.nowMs());
            entry.billing->manual = false;
            entry.modifiedAt = static_cast<double>(m_clock.nowMs());
            log[dateKey(date)] = toJson(entry);
        }
        storeOrExit(*m_store, "work_log", log);
    }

  private:
    std::filesystem::path m_folder;
    std::unique_ptr<LocalStore> m_store;
    PinnedClock m_clock{localInstant(today, 10, 30)};
};

void reportMedian(benchmark::State& state, std::vector<double>& durationsMs) {
    if (durationsMs.empty()) return;
    std::nth_element(durationsMs.begin(), durationsMs.begin() + durationsMs.size() / 2, durationsMs.end());
    state.counters["median_ms"] = durationsMs[durationsMs.size() / 2];
}

// Argument 0: every commit waits for the disk (the store's default); 1: commits survive a crash of
// the program but not a power cut, which shows what the disk's flush costs.
void setWorkLogOfDateOnTenYears(benchmark::State& state) {
    BenchStore bench(state.range(0) == 0 ? sql::SyncMode::full : sql::SyncMode::normal);
    bench.fillWorkLog();
    SalaryStore salary(bench.store(), bench.clock());
    std::vector<double> durationsMs;
    double minutes = 1;
    for (auto _ : state) {
        // Every sample holds new minutes, so no write is skipped as unchanged.
        minutes = minutes >= 600 ? 1 : minutes + 1;
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(salary.setWorkLogOfDate(today, minutes, WorkLogSource::automatic));
        durationsMs.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        bench.clock().advance(60'000);
    }
    reportMedian(state, durationsMs);
}
BENCHMARK(setWorkLogOfDateOnTenYears)
    ->ArgName("normalSync")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3);

void getWorkLogOfTenYears(benchmark::State& state) {
    BenchStore bench;
    bench.fillWorkLog();
    SalaryStore salary(bench.store(), bench.clock());
    std::vector<double> durationsMs;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        WorkLog log = salary.getWorkLog();
        benchmark::DoNotOptimize(log);
        durationsMs.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (log.size() != workLogDays) state.SkipWithError("the work log lost entries");
    }
    reportMedian(state, durationsMs);
}
BENCHMARK(getWorkLogOfTenYears)->Unit(benchmark::kMillisecond);

void getParamsWithTenThousandExtraIncomeItems(benchmark::State& state) {
    BenchStore bench;
    Json params = toJson(defaultParams());
    Json items = Json::array();
    for (int i = 0; i < 10000; ++i) {
        items.push_back({{"id", std::to_string(1'700'000'000'000LL + i)},
                         {"amount", 100 + i % 50},
                         {"date", dateKey(addDays(today, -(i % 3650)))},
                         {"note", "提成/绩效"}});
    }
    params["extraIncome"] = items;
    storeOrExit(bench.store(), "salary_params", params);
    SalaryStore salary(bench.store(), bench.clock());
    for (auto _ : state) {
        SalaryParams read = salary.getParams();
        benchmark::DoNotOptimize(read);
    }
    if (bench.store().getRaw("salary_params_recovery_backup"))
        state.SkipWithError("a valid record was taken as repaired");
}
BENCHMARK(getParamsWithTenThousandExtraIncomeItems)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace wt
