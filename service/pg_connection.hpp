#pragma once
// A thin RAII layer over one libpq connection: values always travel as parameters, never inside
// the SQL text; statements are prepared once per connection. One connection belongs to one thread
// at a time. Failures answer an Error whose code comes from the SQLSTATE (errorCodeOfSqlState),
// with the server's primary message.

#include "base/result.hpp"

#include <chrono>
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

    // Hands the result over to the caller, who clears it.
    pg_result* release() { return std::exchange(m_result, nullptr); }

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
    // How long one statement may take: the server cancels it then (statement_timeout), and the
    // client stops waiting then too, for a server that does not answer at all. A statement whose
    // wait ran out leaves its connection lost.
    std::chrono::milliseconds statement{5000};
};

class PgConnection {
  public:
    static Result<std::unique_ptr<PgConnection>> connect(const std::string& conninfo,
                                                         const PgTimeouts& timeouts);
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    // Runs a statement with parameters ($1, $2, ...), preparing it on first use.
    Result<PgResult> exec(std::string_view sql, const std::vector<PgParam>& params = {});
    // Runs several statements without parameters, such as a migration.
    Result<Ok> execScript(std::string_view sql);
    // True once the connection failed, or a statement's wait ran out with the statement unfinished.
    bool broken() const;
    // Whether an idle connection is still worth using: a server that restarted or ended the
    // session has closed the socket or said so on it, which shows without a round trip.
    bool usable() const;

  private:
    PgConnection(pg_conn* connection, std::chrono::milliseconds statementTimeout)
        : m_conn(connection), m_statementTimeout(statementTimeout) {}
    // Sends with `start` (a PQsend* call) and collects the answer within the statement timeout.
    template <typename Start> Result<PgResult> run(Start&& start);
    Result<PgResult> check(pg_result* result);
    Result<PgResult> lose(ErrorCode code, std::string message);

    pg_conn* m_conn = nullptr;
    std::chrono::milliseconds m_statementTimeout;
    bool m_lost = false;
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
