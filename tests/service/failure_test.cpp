// What clients see when the database stalls, goes away, fills up or restarts, through real HTTP.

#include "sql/database.hpp"
#include "tests/service/service_fixture.hpp"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <future>
#include <thread>

namespace wt::service::testing {
namespace {

using Clock = std::chrono::steady_clock;

// Starts the service with a one-second database timeout and two workers, then signs in once, so
// every test here calls with a valid token.
class DatabaseFailure : public ServiceFixture {
  protected:
    void SetUp() override {
        startService({"--sms-resend-seconds", "0", "--database-timeout-seconds", "1", "--workers", "2"});
        m_token = signIn("13700000002");
    }

    // Tests pass a later modifiedAt to each retry after a failure, so a successful write never
    // competes with an earlier timestamp.
    HttpAnswer putSettings(double modifiedAt) {
        return call("PUT", "/api/settings",
                    Json{{"settings", {{"workStart", "09:00"}}}, {"modifiedAt", modifiedAt}}, m_token);
    }

    std::string m_token;
};

// Holds the database still: the service's PostgreSQL sessions stop (SIGSTOP), or another process
// holds SQLite's write lock. Released when the object ends.
class StalledDatabase {
  public:
    // On PostgreSQL it freezes each backend process serving the service and returns early, leaving
    // m_holder empty so the destructor does no rollback. On SQLite a second connection's BEGIN
    // IMMEDIATE takes the write lock, so the service's writes wait on it.
    explicit StalledDatabase(const TestDatabase& database) {
        if (database.isPostgres()) {
            m_pids = database.backendPids();
            for (int pid : m_pids) kill(pid, SIGSTOP);
            return;
        }
        m_holder = std::move(sql::Database::open(database.sqliteFile())).value();
        EXPECT_TRUE(m_holder->execute("BEGIN IMMEDIATE").hasValue());
    }
    // SIGCONT resumes the frozen backends and ROLLBACK releases the SQLite lock; the rollback's
    // result is ignored because nothing depends on it.
    ~StalledDatabase() {
        for (int pid : m_pids) kill(pid, SIGCONT);
        if (m_holder) (void)m_holder->execute("ROLLBACK");
    }

  private:
    std::vector<int> m_pids;
    std::unique_ptr<sql::Database> m_holder;
};

// The inner block ends the stall before the recovery checks, so those run against a database that
// answers again.
TEST_F(DatabaseFailure, AStalledDatabaseAnswers503WithinTheDeadline) {
    {
        StalledDatabase stalled(m_database);
        const auto start = Clock::now();
        expectError(putSettings(100), 503, "UNAVAILABLE");
        // Four seconds leaves slack above the one-second deadline for the HTTP round trip and
        // scheduling.
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(4)) << "the one-second deadline bounds the wait";
    }
    EXPECT_EQ(putSettings(200).status, 200) << "the service recovers once the database answers again";
    EXPECT_EQ(call("GET", "/healthz").status, 200);
}

// Refusing new connections and ending the open sessions together leaves the service with no usable
// connection, pooled or new; the health check must report that too. Allowing connections again
// must be enough to recover, without restarting the service.
TEST_F(DatabaseFailure, ADatabaseThatRefusesConnectionsAnswers503AndFailsTheHealthCheck) {
    if (!m_database.isPostgres()) GTEST_SKIP() << "an SQLite file has no server to go away";
    m_database.allowConnections(false);
    m_database.endSessions();
    expectError(putSettings(100), 503, "UNAVAILABLE");
    expectError(call("GET", "/api/me", {}, m_token), 503, "UNAVAILABLE");
    expectError(call("GET", "/healthz"), 503, "UNAVAILABLE");

    m_database.allowConnections(true);
    EXPECT_EQ(putSettings(200).status, 200);
    EXPECT_EQ(call("GET", "/healthz").status, 200);
}

// Three rounds of two overlapping requests make both workers use a connection at once, so the pool
// holds two. After the sessions end, the loop waits up to 200 × 10 ms = 2 s for the backends to
// vanish. Four requests, more than the two pooled connections, must all get 200, so no dead
// connection surfaces as an error.
TEST_F(DatabaseFailure, PooledConnectionsThatARestartEndedAreNotUsed) {
    if (!m_database.isPostgres()) GTEST_SKIP() << "SQLite has no sessions to end";
    // Both workers' connections are in the pool after requests that overlap.
    for (int round = 0; round < 3; ++round) {
        auto first = std::async(std::launch::async, [&] { return call("GET", "/api/me", {}, m_token); });
        EXPECT_EQ(call("GET", "/api/me", {}, m_token).status, 200);
        EXPECT_EQ(first.get().status, 200);
    }
    m_database.endSessions();
    for (int wait = 0; wait < 200 && !m_database.backendPids().empty(); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));

    for (int request = 0; request < 4; ++request) {
        SCOPED_TRACE(request);
        auto me = call("GET", "/api/me", {}, m_token);
        EXPECT_EQ(me.status, 200) << me.body;
    }
}

TEST_F(DatabaseFailure, AFullDiskAnswers503AndFailsTheHealthCheck) {
    if (m_database.isPostgres()) GTEST_SKIP() << "the PostgreSQL cluster's disk is shared by every test";
    // Restarts the service with a 1,048,576-byte file size limit, so the SQLite file hits it after
    // enough writes.
    startService({"--sms-resend-seconds", "0"},
                 {.fileSizeBytes = 1024 * 1024, .openFilesSoft = {}, .openFilesHard = {}});
    m_token = signIn("13700000003");
    EXPECT_EQ(call("GET", "/healthz").status, 200);

    HttpAnswer write;
    for (int day = 0; day < 300 && write.status != 503; ++day) {
        char date[16];
        // Each day gets its own key: day 0 gives month 1 day 1, day 28 gives month 2 day 1, and
        // day 299 gives month 11 day 20, so the 300 iterations never rewrite a row.
        std::snprintf(date, sizeof date, "2026-%02d-%02d", day / 28 % 12 + 1, day % 28 + 1);
        write = call("PUT", std::string("/api/work-log/") + date,
                     Json{{"minutes", day}, {"modifiedAt", 1000 + day}}, m_token);
        // Any status other than success or the expected 503 stops the test here instead of looping
        // on.
        ASSERT_TRUE(write.status == 200 || write.status == 503) << write.body;
    }
    expectError(write, 503, "UNAVAILABLE");
    // The failed write's room may still take the check's one small row once; never twice.
    HttpAnswer health;
    // At most two checks run, so a check that succeeds twice fails the test.
    for (int check = 0; check < 2 && health.status != 503; ++check) health = call("GET", "/healthz");
    expectError(health, 503, "UNAVAILABLE");
    EXPECT_NE(health.json.value("message", "").find("数据库无法写入"), std::string::npos) << health.body;
    // Reads do not grow the file, so they keep working while writes fail.
    EXPECT_EQ(call("GET", "/api/me", {}, m_token).status, 200) << "reading still works";
}

} // namespace
} // namespace wt::service::testing
