// The cloud sync against the real wagetick-service on loopback (SQLite): one push pass over 1,000
// queued work-day writes, and the sign-in check with its merge over ten years of local work log.

#include "engine/date_key.hpp"
#include "store/storage_keys.hpp"
#include "tests/account/device.hpp"
#include "tests/service/service_process.hpp"

#include <benchmark/benchmark.h>

namespace wt {
namespace {

using service::testing::ServiceProcess;

struct Setup {
    testing::TempFolder serviceFolder;
    ServiceProcess service{{"--sms", "console", "--sms-resend-seconds", "0", "--backup-dir", "off",
                            "--database", "sqlite:" + serviceFolder.file("service.sqlite3").string()}};
    boost::asio::io_context io;
    testing::Device device{io, service.origin(), localInstant({2026, 3, 4}, 10, 0)};
};

void flushThousandWrites(benchmark::State& state) {
    Setup setup;
    setup.device.signIn("13700000001");
    const std::string owner = currentOwner(*setup.device.store);
    double minutes = 1;
    for (auto _ : state) {
        state.PauseTiming();
        SyncOutbox outbox(*setup.device.store, setup.device.clock, owner);
        CivilDate day{2023, 1, 1};
        for (int i = 0; i < 1000; ++i) {
            day = addDays(day, 1);
            Json payload{{"date", dateKey(day)},
                         {"minutes", minutes},
                         {"billing", nullptr},
                         {"modifiedAt", static_cast<double>(setup.device.clock.nowMs() + i)},
                         {"baseRevision", "none"}};
            (void)outbox.put("work:" + dateKey(day), std::move(payload));
        }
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
