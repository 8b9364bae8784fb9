/*
 * Gives each test its own empty database and private temporary folder. When WAGETICK_TEST_PG_STATE
 * is unset or empty, the database is an SQLite file in the folder. Otherwise a new PostgreSQL
 * database is created through the admin URI on the first line of the named file. Every admin
 * statement goes through runAdmin, which opens and closes its own connection. The destructor
 * allows connections again before dropping the database, then removes the folder.
 */
#include "tests/service/test_database.hpp"

#include <libpq-fe.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

namespace wt::service::testing {
namespace {

// Runs one statement as the cluster's owner and answers the first column of its rows.
std::vector<std::string> runAdmin(const std::string& adminUrl, const std::string& sql) {
    PGconn* conn = PQconnectdb(adminUrl.c_str());
    if (PQstatus(conn) != CONNECTION_OK) {
        // Copied out before PQfinish frees the connection that owns the message text.
        std::string message = PQerrorMessage(conn);
        PQfinish(conn);
        throw std::runtime_error("cannot reach the test PostgreSQL: " + message);
    }
    PGresult* result = PQexec(conn, sql.c_str());
    // Both row-less commands and queries count as success; any other status skips reading rows.
    bool ok = PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
    std::vector<std::string> column;
    for (int row = 0; ok && row < PQntuples(result); ++row) column.emplace_back(PQgetvalue(result, row, 0));
    // Read before the connection is finished; it is only used when the statement failed.
    std::string message = PQerrorMessage(conn);
    PQclear(result);
    PQfinish(conn);
    if (!ok) throw std::runtime_error(sql + ": " + message);
    return column;
}

std::string randomName() {
    std::random_device device;
    // Two random draws give a name like wt_<n>_<n>, made only of letters, digits and underscores,
    // so it works as an unquoted identifier.
    return "wt_" + std::to_string(device()) + "_" + std::to_string(device());
}

} // namespace

TestDatabase::TestDatabase() {
    m_name = randomName();
    m_folder = (std::filesystem::temp_directory_path() / m_name).string();
    std::filesystem::create_directories(m_folder);
    const char* state = std::getenv("WAGETICK_TEST_PG_STATE");
    // m_adminUrl stays empty here, which is what isPostgres() tests.
    if (!state || !*state) {
        m_url = "sqlite:" + m_folder + "/service.sqlite3";
        return;
    }
    std::ifstream in(state);
    if (!std::getline(in, m_adminUrl) || m_adminUrl.empty())
        throw std::runtime_error("WAGETICK_TEST_PG_STATE names no running test cluster");
    // The name is ours (digits and letters), so it may appear in the statement text.
    runAdmin(m_adminUrl, "CREATE DATABASE " + m_name);
    auto query = m_adminUrl.find('?');
    m_url = "postgresql:///" + m_name + m_adminUrl.substr(query);
}

std::vector<int> TestDatabase::backendPids() const {
    std::vector<int> pids;
    for (const auto& pid :
         runAdmin(m_adminUrl, "SELECT pid FROM pg_stat_activity WHERE datname = '" + m_name + "'"))
        pids.push_back(std::stoi(pid));
    return pids;
}

void TestDatabase::endSessions() const {
    runAdmin(m_adminUrl,
             "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" + m_name + "'");
}

void TestDatabase::allowConnections(bool allowed) const {
    runAdmin(m_adminUrl, "ALTER DATABASE " + m_name + " ALLOW_CONNECTIONS " + (allowed ? "true" : "false"));
}

TestDatabase::~TestDatabase() {
    if (isPostgres()) {
        try {
            // A test may have left connections refused; FORCE then ends any sessions still open,
            // such as the service's own.
            allowConnections(true);
            runAdmin(m_adminUrl, "DROP DATABASE IF EXISTS " + m_name + " WITH (FORCE)");
        } catch (const std::exception&) {
            // The cluster is thrown away after the run anyway.
        }
    }
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(m_folder, ignored);
}

} // namespace wt::service::testing
