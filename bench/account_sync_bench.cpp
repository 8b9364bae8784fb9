// The cloud sync against the real wagetick-service on loopback: one push pass over 1,000 queued
// work-day writes whose days are in the work log, and the sign-in check with its merge over ten
// years of local work log. The service's database is SQLite, or a fresh database in the PostgreSQL
// cluster named by WAGETICK_TEST_PG_STATE (bench/account_sync_bench.sh runs both).

#include "engine/date_key.hpp"
#include "store/storage_keys.hpp"
#include "tests/account/device.hpp"
#include "tests/service/service_process.hpp"
#include "tests/service/test_database.hpp"

#include <benchmark/benchmark.h>

namespace wt {
namespace {

using service::testing::ServiceProcess;
using service::testing::TestDatabase;

struct Setup {
    TestDatabase database;
    ServiceProcess service{{"--sms", "console", "--sms-resend-seconds", "0", "--backup-dir", "off",
                            "--database", database.url()}};
    boost::asio::io_context io;
    testing::Device device{io, service.origin(), localInstant({2026, 3, 4}, 10, 0)};
};

const char* backendName(const TestDatabase& database) {
    return database.isPostgres() ? "service on PostgreSQL" : "service on SQLite";
}

void flushThousandWrites(benchmark::State& state) {
    Setup setup;
    state.SetLabel(backendName(setup.database));
    setup.device.signIn("13700000001");
    const std::string owner = currentOwner(*setup.device.store);
    double minutes = 1;
    for (auto _ : state) {
        state.PauseTiming();
        // The days are in the work log, as after editing them: each answer's revision lands there.
        Json log = setup.device.store->get(storageKeys.workLog);
        if (!log.is_object()) log = Json::object();
        SyncOutbox outbox(*setup.device.store, setup.device.clock, owner);
        CivilDate day{2023, 1, 1};
        const double modifiedAt = static_cast<double>(setup.device.clock.nowMs());
        for (int i = 0; i < 1000; ++i) {
            day = addDays(day, 1);
            log[dateKey(day)] = Json{{"minutes", minutes}, {"updatedAt", modifiedAt}, {"billing", nullptr}};
            Json payload{{"date", dateKey(day)},
                         {"minutes", minutes},
                         {"billing", nullptr},
                         {"modifiedAt", modifiedAt + i},
                         {"baseRevision", "none"}};
            (void)outbox.put("work:" + dateKey(day), std::move(payload));
        }
        (void)setup.device.store->set(storageKeys.workLog, std::move(log));
        setup.device.clock.advance(60000);
        minutes += 1;
        state.ResumeTiming();
        setup.device.run(setup.device.sync.flushOutbox());
        if (setup.device.pending() != 0) state.SkipWithError("writes left in the outbox");
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(flushThousandWrites)->Unit(benchmark::kMillisecond)->Iterations(3);

void signInCheckOverTenYears(benchmark::State& state) {
    Setup setup;
    state.SetLabel(backendName(setup.database));
    setup.device.signIn("13700000002");
    Json log = Json::object();
    CivilDate day{2016, 3, 5};
    for (int i = 0; i < 3650; ++i, day = addDays(day, 1))
        if (dateKey(day) < "2026-03-01")
            log[dateKey(day)] = Json{
                {"minutes", 480}, {"updatedAt", 1}, {"billing", nullptr}, {"revision", 1}, {"modifiedAt", 1}};
    (void)setup.device.store->set(storageKeys.workLog, log);
    for (auto _ : state) setup.device.run(setup.device.session.checkSession());
}
BENCHMARK(signInCheckOverTenYears)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
} // namespace wt
