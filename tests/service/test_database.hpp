#pragma once
// A fresh, empty database for one test: a new database in the throwaway PostgreSQL cluster when
// WAGETICK_TEST_PG_STATE names the file holding its connection URI (first line), else an SQLite
// file in a temporary folder. Dropped again when the object ends.

#include <string>
#include <vector>

namespace wt::service::testing {

class TestDatabase {
  public:
    TestDatabase();
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    // The service's --database value.
    const std::string& url() const { return m_url; }
    bool isPostgres() const { return !m_adminUrl.empty(); }
    // A folder private to this test, for the SQLite file and anything else.
    const std::string& folder() const { return m_folder; }
    // The SQLite file (SQLite only).
    std::string sqliteFile() const { return m_folder + "/service.sqlite3"; }

    // PostgreSQL only: the server processes serving this database's sessions; ending every session
    // (as a restart does); refusing or allowing new connections (as a database that is down does).
    std::vector<int> backendPids() const;
    void endSessions() const;
    void allowConnections(bool allowed) const;

  private:
    std::string m_folder;
    std::string m_url;
    std::string m_adminUrl;
    std::string m_name;
};

} // namespace wt::service::testing
