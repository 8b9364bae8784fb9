// A writer process is killed with SIGKILL at a random moment, several times over one database: every
// write it reported as done must be found afterwards, and the file must pass SQLite's check.

#include "engine/date_key.hpp"
#include "store/local_store.hpp"
#include "store/salary_store.hpp"
#include "tests/support/temp_folder.hpp"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <random>
#include <sstream>
#include <string>

namespace wt {
namespace {

struct Round {
    std::map<std::string, long> reported; // date key -> minutes of its latest reported write
    long writes = 0;
};

// Starts the writer, lets it report `writesBeforeKill` writes, kills it, and collects every line it
// managed to report, including those still in the pipe.
Round runWriterUntilKilled(const std::filesystem::path& file, long firstWrite, long writesBeforeKill,
                           unsigned pauseUs) {
    int channel[2];
    EXPECT_EQ(::pipe(channel), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(channel[1], STDOUT_FILENO);
        ::close(channel[0]);
        ::close(channel[1]);
        const std::string first = std::to_string(firstWrite);
        ::execl(WAGETICK_DURABILITY_WRITER, WAGETICK_DURABILITY_WRITER, file.c_str(), first.c_str(), nullptr);
        ::_exit(127);
    }
    ::close(channel[1]);

    Round round;
    std::string pending;
    bool killed = false;
    char buffer[4096];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;) {
        pending.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            std::istringstream line(pending.substr(0, end));
            std::string day;
            long minutes = 0;
            line >> day >> minutes;
            round.reported[day] = minutes;
            ++round.writes;
        }
        if (!killed && round.writes >= writesBeforeKill) {
            ::usleep(pauseUs);
            ::kill(child, SIGKILL);
            killed = true;
        }
    }
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "writer ended by itself, status " << status;
    return round;
}

TEST(Durability, EveryReportedWriteSurvivesAKill) {
    testing::TempFolder folder;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);

    std::map<std::string, long> expected;
    long nextWrite = 0;
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const long writesBeforeKill = std::uniform_int_distribution<long>(1, 100)(random);
        const unsigned pauseUs = std::uniform_int_distribution<unsigned>(0, 3000)(random);
        const Round result = runWriterUntilKilled(folder.file(), nextWrite, writesBeforeKill, pauseUs);
        ASSERT_GE(result.writes, writesBeforeKill);
        for (const auto& [day, minutes] : result.reported) expected[day] = minutes;
        nextWrite += result.writes + 1; // the write in flight at the kill may or may not have landed

        auto store = LocalStore::open(folder.file());
        ASSERT_TRUE(store.hasValue()) << store.error().message;
        EXPECT_EQ((*store)->integrityCheck(), "ok");
        PinnedClock clock{0};
        const WorkLog log = SalaryStore(**store, clock).getWorkLog();
        // The write in flight at the kill was never reported; it may or may not have landed.
        const long inFlight = nextWrite - 1;
        const std::string inFlightDay = dateKey(addDays({2026, 1, 1}, inFlight % 400));
        for (const auto& [day, minutes] : expected) {
            const auto found = log.find(day);
            ASSERT_NE(found, log.end()) << day << " was reported but is missing";
            if (day == inFlightDay && found->second.minutes == static_cast<double>(inFlight)) continue;
            EXPECT_EQ(found->second.minutes, minutes) << day;
        }
        if (const auto found = log.find(inFlightDay); found != log.end()) {
            expected[inFlightDay] = static_cast<long>(found->second.minutes);
        }
    }
}

} // namespace
} // namespace wt
