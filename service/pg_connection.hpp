#pragma once
// A thin RAII layer over one libpq connection: values always travel as parameters, never inside
// the SQL text; statements are prepared once per connection. One connection belongs to one thread
// at a time. Failures raise PgError (a StorageError) with the server's text and SQLSTATE.

#include "service/repository.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

struct pg_conn;
struct pg_result;

namespace wt::service {

struct PgError : StorageError {
    PgError(const std::string& message, std::string state) : StorageError(message), sqlState(std::move(state)) {}
    std::string sqlState;
};

// One statement parameter: text, or raw bytes for a bytea column, or SQL null.
struct PgParam {
    std::optional<std::string> value;
    bool binary = false;

    static PgParam of(std::string_view text) { return {std::string(text), false}; }
    static PgParam of(std::int64_t number) { return {std::to_string(number), false}; }
    static PgParam of(double number);
    static PgParam of(bool flag) { return {flag ? "true" : "false", false}; }
    static PgParam of(const char*) = delete;
    static PgParam bytes(std::string_view data) { return {std::string(data), true}; }
    static PgParam null() { return {}; }
};

class PgResult {
  public:
    explicit PgResult(pg_result* result) : m_result(result) {}
    PgResult(PgResult&& other) noexcept : m_result(std::exchange(other.m_result, nullptr)) {}
    PgResult(const PgResult&) = delete;
    PgResult& operator=(const PgResult&) = delete;
    PgResult& operator=(PgResult&&) = delete;
    ~PgResult();

    int rows() const;
    int affected() const;
    bool isNull(int row, int column) const;
    std::string text(int row, int column) const;
    std::int64_t integer(int row, int column) const;
    double real(int row, int column) const;
    bool flag(int row, int column) const;
    std::string bytes(int row, int column) const;

  private:
    pg_result* m_result;
};

class PgConnection {
  public:
    explicit PgConnection(const std::string& conninfo);
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    // Runs a statement with parameters ($1, $2, ...), preparing it on first use.
    PgResult exec(std::string_view sql, const std::vector<PgParam>& params = {});
    // Runs several statements without parameters, such as a migration.
    void execScript(std::string_view sql);
    bool broken() const;

  private:
    PgResult check(pg_result* result);

    pg_conn* m_conn = nullptr;
    std::unordered_map<std::string, std::string> m_prepared;
};

// BEGIN now; ROLLBACK unless committed.
class PgTransaction {
  public:
    explicit PgTransaction(PgConnection& connection);
    ~PgTransaction();
    PgTransaction(const PgTransaction&) = delete;
    PgTransaction& operator=(const PgTransaction&) = delete;
    void commit();

  private:
    PgConnection& m_connection;
    bool m_done = false;
};

} // namespace wt::service
