#include "host/status_command.hpp"

#include "base/clock.hpp"
#include "host/status_report.hpp"
#include "store/database_path.hpp"
#include "store/local_store.hpp"
#include "store/salary_store.hpp"

#include <chrono>
#include <iostream>
#include <thread>

namespace wt {

namespace {

// The current owner's records: the live keys always hold the owner's.
struct StoredDay {
    SalaryParams params;
    FishingState fishing;
    WorkLog workLog;
};

// Each read is one short statement of its own, so no lock is held while the work log is decoded:
// under a rollback journal a longer read would hold up the window's next commit.
StoredDay readStoredDay(LocalStore& store) {
    const SystemClock clock;
    // The salary store on a read-only connection only reads: the one write a read may try (the
    // settings' recovery backup) is refused by the connection and ignored by the store.
    SalaryStore salary(store, clock);
    return StoredDay{salary.getParams(), salary.getFishingState(), salary.getWorkLog()};
}

int fail(const Error& error) {
    std::cerr << "wagetick status: " << error.message << "\n";
    return error.code == ErrorCode::notFound ? statusExitNoData : statusExitUnreadable;
}

// False once stdout is gone (the panel closed its end).
bool print(const CommandLine& line, const StoredDay& day, std::int64_t nowMs) {
    const Json report = statusReport(ClockInputs{day.params, day.fishing, day.workLog}, nowMs);
    const std::string text = line.statusFormat == CommandLine::StatusFormat::json
                                 ? toJsonText(report)
                                 : report.at("text").get<std::string>();
    std::cout << text << '\n' << std::flush;
    return static_cast<bool>(std::cout);
}

} // namespace

int runStatus(const CommandLine& line) {
    const auto path = defaultDatabasePath();
    if (!path)
        return fail({ErrorCode::unavailable, "neither XDG_DATA_HOME nor HOME names an absolute folder"});
    sql::DatabaseOptions options;
    // Under the window's write-ahead log a reader never waits; under a rollback journal it waits at
    // most this long for a commit to finish.
    options.busyTimeout = std::chrono::milliseconds(1000);
    auto opened = LocalStore::openReadOnly(*path, options);
    if (!opened) return fail(opened.error());
    LocalStore& store = **opened;

    // A pinned instant moves on by exactly one second a line, so a test reads known instants.
    const SystemClock systemClock;
    std::int64_t lineIndex = 0;
    const auto nowMs = [&] {
        return line.testNowMs ? *line.testNowMs + 1000 * lineIndex : systemClock.nowMs();
    };

    auto seen = store.dataVersion();
    StoredDay day = readStoredDay(store);
    if (!line.watch) return print(line, day, nowMs()) ? 0 : statusExitUnreadable;
    for (;; ++lineIndex) {
        if (!print(line, day, nowMs())) return 0;
        const std::int64_t wait = line.testNowMs ? 1000 : 1000 - systemClock.nowMs() % 1000;
        std::this_thread::sleep_for(std::chrono::milliseconds(wait));
        // Decoding the work log again costs more than asking whether anything was committed.
        auto version = store.dataVersion();
        if (version && seen && *version == *seen) continue;
        seen = std::move(version);
        day = readStoredDay(store);
    }
}

} // namespace wt
