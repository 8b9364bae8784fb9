// What clients see when the database stalls, goes away, fills up or restarts, through real HTTP.

#include "sql/database.hpp"
#include "tests/service/service_fixture.hpp"

#include <chrono>
#include <csignal>

namespace wt::service::testing {
namespace {

using Clock = std::chrono::steady_clock;

class DatabaseFailure : public ServiceFixture {
  protected:
    void SetUp() override {
        startService({"--sms-resend-seconds", "0", "--database-timeout-seconds", "1", "--workers", "2"});
        m_token = signIn("13700000002");
    }

    HttpAnswer putSettings(double modifiedAt) {
        return call("PUT", "/api/settings", Json{{"settings", {{"workStart", "09:00"}}}, {"modifiedAt", modifiedAt}},
                    m_token);
    }

    std::string m_token;
};

// Holds the database still: the service's PostgreSQL sessions stop (SIGSTOP), or another process
// holds SQLite's write lock. Released when the object ends.
class StalledDatabase {
  public:
    explicit StalledDatabase(const TestDatabase& database) {
        if (database.isPostgres()) {
            m_pids = database.backendPids();
            for (int pid : m_pids) kill(pid, SIGSTOP);
            return;
        }
        m_holder = std::move(sql::Database::open(database.sqliteFile())).value();
        EXPECT_TRUE(m_holder->execute("BEGIN IMMEDIATE").hasValue());
    }
    ~StalledDatabase() {
        for (int pid : m_pids) kill(pid, SIGCONT);
        if (m_holder) (void)m_holder->execute("ROLLBACK");
    }

  private:
    std::vector<int> m_pids;
    std::unique_ptr<sql::Database> m_holder;
};

TEST_F(DatabaseFailure, AStalledDatabaseAnswers503WithinTheDeadline) {
    {
        StalledDatabase stalled(m_database);
        const auto start = Clock::now();
        expectError(putSettings(100), 503, "UNAVAILABLE");
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(4)) << "the one-second deadline bounds the wait";
    }
    EXPECT_EQ(putSettings(200).status, 200) << "the service recovers once the database answers again";
    EXPECT_EQ(call("GET", "/healthz").status, 200);
}

} // namespace
} // namespace wt::service::testing
