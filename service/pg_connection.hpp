#pragma once
// A thin RAII layer over one libpq connection: values always travel as parameters, never inside
// the SQL text; statements are prepared once per connection. One connection belongs to one thread
// at a time. Failures answer an Error whose code comes from the SQLSTATE (errorCodeOfSqlState),
// with the server's primary message.

#include "base/result.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

struct pg_conn;
struct pg_result;

namespace wt::service {

// The one mapping from PostgreSQL's SQLSTATE into the program's codes:
//   23505 unique violation, 40001 serialization failure, 40P01 deadlock -> aborted (a fresh try wins)
//   08... connection exceptions, 57P0x shutting down, 53300 too many connections -> unavailable
//   57014 statement cancelled (the statement timeout)                     -> deadlineExceeded
//   53... insufficient resources (disk full, out of memory)               -> resourceExhausted
//   anything else                                                          -> internal
ErrorCode errorCodeOfSqlState(std::string_view sqlState);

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
    Result<std::string> bytes(int row, int column) const;

  private:
    pg_result* m_result;
};

struct PgTimeouts {
    // How long making a connection may take (libpq's connect_timeout).
    int connectSeconds = 5;
    // How long one statement may run on the server before it is cancelled (statement_timeout).
    int statementMilliseconds = 5000;
};

class PgConnection {
  public:
    static Result<std::unique_ptr<PgConnection>> connect(const std::string& conninfo, const PgTimeouts& timeouts);
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    // Runs a statement with parameters ($1, $2, ...), preparing it on first use.
    Result<PgResult> exec(std::string_view sql, const std::vector<PgParam>& params = {});
    // Runs several statements without parameters, such as a migration.
    Result<Ok> execScript(std::string_view sql);
    bool broken() const;

  private:
    explicit PgConnection(pg_conn* connection) : m_conn(connection) {}
    Result<PgResult> check(pg_result* result);

    pg_conn* m_conn = nullptr;
    std::unordered_map<std::string, std::string> m_prepared;
};

// A transaction begun by begin(); rolled back unless committed.
class PgTransaction {
  public:
    explicit PgTransaction(PgConnection& connection) : m_connection(connection) {}
    ~PgTransaction();
    PgTransaction(const PgTransaction&) = delete;
    PgTransaction& operator=(const PgTransaction&) = delete;
    Result<Ok> begin();
    Result<Ok> commit();

  private:
    PgConnection& m_connection;
    bool m_open = false;
};

} // namespace wt::service
