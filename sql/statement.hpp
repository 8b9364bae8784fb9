#pragma once
// One prepared SQL statement, finalized when destroyed. Values always travel as bound parameters,
// never inside the SQL text. Owned by one thread, like its Database.

#include "base/result.hpp"
#include "sql/error.hpp"

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace wt::sql {

// The time one call into SQLite may take on a connection; shared by the connection's statements.
struct StatementClock {
    std::chrono::milliseconds limit{0};
    std::chrono::steady_clock::time_point deadline;

    // Starts the time of one call.
    void arm() {
        if (limit.count() > 0) deadline = std::chrono::steady_clock::now() + limit;
    }
};

class Statement {
  public:
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    // Parameters are numbered from 1, as ?1, ?2 ... in the SQL text. Binding an index the
    // statement does not have is a bug.
    void bindText(int index, std::string_view value);
    void bindInt64(int index, std::int64_t value);
    void bindDouble(int index, double value);
    // Bytes stored as a BLOB, which may hold any byte, NUL included.
    void bindBlob(int index, std::string_view bytes);
    void bindNull(int index);

    // Advances to the next row: true when a row is ready to be read, false when the statement
    // has finished.
    Result<bool> step();
    // Runs a statement that returns no rows to its end.
    Result<Ok> run();

    // Columns of the current row, numbered from 0.
    std::string columnText(int column) const;
    std::int64_t columnInt64(int column) const;
    double columnDouble(int column) const;
    std::string columnBlob(int column) const;
    bool columnIsNull(int column) const;

  private:
    friend class Database;
    Statement(sqlite3* db, sqlite3_stmt* statement, StatementClock* clock)
        : m_db(db), m_statement(statement), m_clock(clock) {}

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_statement = nullptr;
    StatementClock* m_clock = nullptr;
};

} // namespace wt::sql
