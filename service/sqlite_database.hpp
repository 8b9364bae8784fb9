#pragma once
// A thin RAII layer over one SQLite connection: values are always bound, never spliced into SQL.
// One connection belongs to one thread at a time. Failures raise StorageError with SQLite's text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace wt::service {

class SqliteDatabase {
  public:
    // Opens (creating when missing) the file in WAL mode with foreign keys on and a busy wait, so
    // several connections of one process can share it.
    explicit SqliteDatabase(const std::string& path);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // One statement without parameters.
    void execute(std::string_view sql);
    // Several statements without parameters, such as a migration.
    void executeScript(std::string_view sql);
    std::int64_t lastInsertId() const;
    int changes() const;
    sqlite3* handle() const { return m_db; }

  private:
    sqlite3* m_db = nullptr;
};

class SqliteStatement {
  public:
    SqliteStatement(SqliteDatabase& db, std::string_view sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    SqliteStatement& bind(int index, std::int64_t value);
    SqliteStatement& bind(int index, double value);
    SqliteStatement& bind(int index, std::string_view text);
    SqliteStatement& bindBlob(int index, std::string_view bytes);
    SqliteStatement& bindNull(int index);

    // Advances to the next row; false when there is none.
    bool step();
    void run() { while (step()) {} }

    std::int64_t integer(int column) const;
    double real(int column) const;
    std::string text(int column) const;
    bool isNull(int column) const;

  private:
    SqliteDatabase& m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

// Takes the write lock at once (BEGIN IMMEDIATE) and rolls back unless committed.
class SqliteTransaction {
  public:
    explicit SqliteTransaction(SqliteDatabase& db);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;
    void commit();

  private:
    SqliteDatabase& m_db;
    bool m_done = false;
};

} // namespace wt::service
