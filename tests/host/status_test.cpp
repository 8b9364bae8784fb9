// `wagetick status` as a separate process over the data folder a real bridge session writes.

#include "engine/day_badge.hpp"
#include "host/status_command.hpp"
#include "sql/database.hpp"
#include "store/local_store.hpp"
#include "store/salary_store.hpp"
#include "tests/bridge/bridge_fixture.hpp"
#include "tests/host/status_process.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <thread>

namespace wt::testing {
namespace {

// The fixed day that most cases place their instants on.
constexpr CivilDate today{2026, 3, 4}; // a Wednesday

// Only what the command needs: no DISPLAY, no WAYLAND_DISPLAY, no session bus.
std::vector<std::string> environmentWith(const std::filesystem::path& dataHome) {
    // Passes the test's own TZ through when one is set, so the child reads local time under the
    // same zone.
    const char* zone = std::getenv("TZ");
    return {"XDG_DATA_HOME=" + dataHome.string(), "HOME=" + dataHome.string(),
            std::string("TZ=") + (zone ? zone : "Asia/Shanghai")};
}

// Requires exit 0 and exactly one line. On a wrong line count or a parse failure it answers an
// empty Json, so the caller's member checks fail as mismatches.
Json onlyJsonLine(const StatusRun& run) {
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.lines.size(), 1u);
    if (run.lines.size() != 1) return Json();
    auto parsed = parseJson(run.lines[0]);
    EXPECT_TRUE(parsed.has_value()) << run.lines[0];
    return parsed ? *parsed : Json();
}

class StatusTest : public BridgeFixture {
  protected:
    StatusRun status(std::vector<std::string> args) {
        // Runs the command against the fixture's folder, the data home the bridge session writes
        // into.
        return runStatus(args, environmentWith(m_folder.path()));
    }

    // Starts from the default params with monthlySalary set to 10875, applies the case's change
    // and requires params.apply to answer without an error.
    void applyParams(const std::function<void(Json&)>& change) {
        Json params = toJson(defaultParams());
        params["monthlySalary"] = 10875;
        change(params);
        ASSERT_FALSE(call("params.apply", {{"params", params}}).contains("error"));
    }
};

TEST_F(StatusTest, GivesTheClockPageFiguresForAPinnedInstant) {
    const auto none = [](Json&) {};
    // slackingFromTen turns slacking on at 10:00. A negative minutesByHand means no work log is
    // recorded by hand.
    const struct {
        const char* name;
        std::int64_t at;
        std::function<void(Json&)> params;
        bool slackingFromTen = false;
        double minutesByHand = -1;
    } cases[] = {
        {"before work", localInstant(today, 8, 30, 5), none},
        {"working", localInstant(today, 10, 30, 15, 250), none},
        {"lunch", localInstant(today, 12, 30), none},
        {"after work", localInstant(today, 19, 0), none},
        {"slacking off since ten", localInstant(today, 11, 0, 30), none, true},
        {"no salary set", localInstant(today, 10, 30), [](Json& p) { p["monthlySalary"] = 0; }},
        {"today taken off", localInstant(today, 10, 30), [](Json& p) { p["restDates"] = {"2026-03-04"}; }},
        {"a Saturday", localInstant({2026, 3, 7}, 10, 0), none},
        {"recorded by hand", localInstant(today, 15, 0), none, false, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        applyParams(c.params);
        // The clock is set to 10:00 before fishing.set, so a slacking case starts at ten. The
        // instant under test is set only afterwards.
        m_clock.set(localInstant(today, 10, 0));
        call("fishing.set", {{"isFishing", c.slackingFromTen}});
        if (c.minutesByHand >= 0)
            call("workLog.apply", {{"date", "2026-03-04"}, {"minutes", c.minutesByHand}});
        m_clock.set(c.at);
        // The bridge's own tick and refresh at the same instant give the figures the command must
        // reproduce.
        const Json tick = call("clock.tick");
        const Json refresh = call("clock.refresh");

        // --test-now pins the command to the same instant, in milliseconds.
        const Json report =
            onlyJsonLine(status({"status", "--format", "json", "--test-now", std::to_string(c.at)}));
        EXPECT_EQ(report["now"], c.at);
        EXPECT_EQ(report["earnedAmount"], tick["earnedAmount"]);
        for (const char* member :
             {"dateKey", "state", "statusText", "earnedLabel", "countdownLabel", "countdownSeconds"}) {
            SCOPED_TRACE(member);
            EXPECT_EQ(report[member], refresh[member]);
        }
        const StatusRun text = status({"status", "--test-now", std::to_string(c.at)});
        EXPECT_EQ(text.status, 0) << text.errors;
        // The text form must print exactly one line, the same as the JSON report's text member.
        EXPECT_EQ(text.lines, std::vector<std::string>{report["text"].get<std::string>()});
    }
}

TEST_F(StatusTest, WritesTheLineAsThePageWordsIt) {
    applyParams([](Json&) {});
    const std::int64_t at = localInstant(today, 10, 30);
    // With the default params and a monthly salary of 10875, 10:30 gives the exact line below.
    const StatusRun run = status({"status", "--test-now", std::to_string(at)});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.lines, std::vector<std::string>{"此刻已赚 ¥93.75 · 上班中 · 距离下班还有 07:30:00"});
}

// The window's store is written by another thread with its own connection, as the running app
// writes it, while the command reads it again and again. The writer waits at most 50 ms for a lock:
// had a read held it up longer, its write would fail as busy.
TEST_F(StatusTest, ReadsWhileTheAppWrites) {
    applyParams([](Json&) {});
    std::atomic<bool> stop = false;
    std::atomic<int> written = 0;
    std::atomic<int> refused = 0;
    // The writer opens its own LocalStore connection with a 50 ms busy timeout and keeps writing
    // manual work logs, cycling the day offset through 0 to 399. Each write counts as written or
    // refused by its result.
    std::thread writer([&] {
        sql::DatabaseOptions options;
        options.busyTimeout = std::chrono::milliseconds(50);
        auto store = LocalStore::open(storeFile(), options);
        ASSERT_TRUE(store.hasValue());
        const PinnedClock clock(localInstant(today, 10, 0));
        SalaryStore salary(**store, clock);
        for (int day = 0; !stop; ++day) {
            const CivilDate date = calendarDate(2025, 1, 1 + day % 400);
            (salary.setWorkLogOfDate(date, 60 + day % 400, WorkLogSource::manual) ? written : refused) += 1;
        }
    });
    // Twelve separate runs of the command read the store while the writer is running.
    for (int run = 0; run < 12; ++run) {
        SCOPED_TRACE(run);
        const Json report = onlyJsonLine(status({"status", "--format", "json"}));
        EXPECT_TRUE(report.contains("earnedAmount"));
    }
    stop = true;
    writer.join();
    EXPECT_GT(written, 0);
    // No refused write means no read blocked the writer for longer than its 50 ms busy timeout.
    EXPECT_EQ(refused, 0);
}

TEST_F(StatusTest, WatchPrintsEverySecondAndFollowsAChange) {
    applyParams([](Json&) {});
    const std::int64_t at = localInstant(today, 10, 30);
    // The watch process keeps running and prints one JSON line per second of pinned time.
    StatusProcess watch({"status", "--watch", "--format", "json", "--test-now", std::to_string(at)},
                        environmentWith(m_folder.path()));
    auto first = watch.readLine();
    ASSERT_TRUE(first.has_value());
    const Json before = parseJson(*first).value();
    EXPECT_EQ(before["now"], at);

    // 21750 is twice 10875, so the bridge's earnings at the same instant must double.
    applyParams([](Json& p) { p["monthlySalary"] = 21750; });
    m_clock.set(at);
    const double doubled = call("clock.tick")["earnedAmount"].get<double>();
    EXPECT_DOUBLE_EQ(doubled, 2 * before["earnedAmount"].get<double>());
    // The change shows within the next two lines, each one second on.
    bool followed = false;
    // Each next line must move the pinned time on by 1000 ms. Once the change is read, earnings at
    // least one second later exceed the doubled amount at `at`.
    for (int next = 1; next <= 2 && !followed; ++next) {
        auto line = watch.readLine();
        ASSERT_TRUE(line.has_value()) << watch.errors();
        const Json report = parseJson(*line).value();
        EXPECT_EQ(report["now"], at + 1000 * next);
        followed = report["earnedAmount"].get<double>() > doubled;
    }
    EXPECT_TRUE(followed);
}

TEST(StatusCommand, RefusesWhatItCannotReadWithOneLineAndItsExitStatus) {
    // Writes raw bytes to the file, creating its folder first.
    const auto write = [](const std::filesystem::path& file, const std::string& bytes) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    };
    // Creates an SQLite database at the file and runs the given statements in it.
    const auto sqlite = [](const std::filesystem::path& file, const std::string& sql) {
        std::filesystem::create_directories(file.parent_path());
        auto db = sql::Database::open(file);
        ASSERT_TRUE(db.hasValue());
        ASSERT_TRUE((*db)->execute(sql).hasValue());
    };
    std::string garbage(8192, '\0');
    // Fills 8 KB with a fixed pattern of byte values, all below 251.
    for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 7919 + 13) % 251);
    const struct {
        const char* name;
        std::function<void(const std::filesystem::path&)> prepare;
        // The data file is <data home>/wagetick/wagetick.db. A missing folder, an empty folder or
        // an empty file give statusExitNoData. Garbage bytes, another program's tables or a store
        // with schema version 1000 give statusExitUnreadable.
        int status;
    } cases[] = {
        {"no data folder", [](const std::filesystem::path&) {}, statusExitNoData},
        {"an empty data folder",
         [](const std::filesystem::path& file) { std::filesystem::create_directories(file.parent_path()); },
         statusExitNoData},
        {"an empty file", [&](const std::filesystem::path& file) { write(file, ""); }, statusExitNoData},
        {"garbage bytes", [&](const std::filesystem::path& file) { write(file, garbage); },
         statusExitUnreadable},
        {"another program's database",
         [&](const std::filesystem::path& file) { sqlite(file, "CREATE TABLE notes (text TEXT);"); },
         statusExitUnreadable},
        {"a newer version's store",
         [&](const std::filesystem::path& file) {
             sqlite(file, "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);"
                          "CREATE TABLE schema_version (version INTEGER NOT NULL);"
                          "INSERT INTO schema_version VALUES (1000);");
         },
         statusExitUnreadable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const auto file = folder.path() / "wagetick" / "wagetick.db";
        c.prepare(file);
        // Noted before the run, so the check below can confirm that the command neither creates
        // nor removes the data folder.
        const bool existed = std::filesystem::exists(file.parent_path());
        const StatusRun run = runStatus({"status"}, environmentWith(folder.path()));
        EXPECT_EQ(run.status, c.status);
        EXPECT_TRUE(run.lines.empty());
        EXPECT_TRUE(run.errors.starts_with("wagetick status: ")) << run.errors;
        // The failure must be exactly one line on stderr, with nothing printed to stdout.
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
        EXPECT_EQ(std::filesystem::exists(file.parent_path()), existed) << "the data folder is never made";
    }
    // Without XDG_DATA_HOME or HOME, the command exits with statusExitUnreadable.
    const StatusRun nowhere = runStatus({"status"}, {"TZ=Asia/Shanghai"});
    EXPECT_EQ(nowhere.status, statusExitUnreadable);
    EXPECT_TRUE(nowhere.errors.starts_with("wagetick status: ")) << nowhere.errors;
}

} // namespace
} // namespace wt::testing
