#pragma once
// A connection to one SQLite database file. Owned by one thread (the core thread for the local
// store); SQLite is opened without its own locking between threads.

#include "base/result.hpp"
#include "sql/error.hpp"
#include "sql/statement.hpp"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

struct sqlite3;

namespace wt::sql {

enum class JournalMode {
    // Write-ahead log: a commit appends to the log and a reader never blocks the writer. A
    // process killed mid-write loses only the transaction it had not committed.
    wal,
    // Rollback journal: one file, for databases that must never have companion files.
    rollback,
};

enum class SyncMode {
    // Every commit reaches the disk before it returns, so it survives a power cut as well.
    full,
    // Commits survive the program crashing; a power cut may lose the latest ones.
    normal,
};

enum class Access {
    // Opens the file for reading and writing, creating it when missing.
    readWrite,
    // Opens an existing file for reading only: nothing is created, no setting of the file is
    // changed, and every write fails. Other connections may keep writing meanwhile.
    readOnly,
};

struct DatabaseOptions {
    JournalMode journalMode = JournalMode::wal;
    SyncMode syncMode = SyncMode::full;
    // How long a statement waits for another connection's lock before failing as busy.
    std::chrono::milliseconds busyTimeout{5000};
    // Largest size of the file in pages of 4096 bytes; 0 keeps SQLite's limit. A write that would
    // grow the file beyond it fails as full.
    std::int64_t maxPageCount = 0;
    // Longest one execute() or one step() may compute before it is interrupted and fails as
    // deadlineExceeded; 0 sets no limit. (Waiting for a lock is busyTimeout's.)
    std::chrono::milliseconds statementTimeout{0};
    Access access = Access::readWrite;
};

class Database {
  public:
    // Opens the file, creating it when missing (but not its folder) unless the access is readOnly;
    // a missing file opened readOnly fails as notFound.
    static Result<std::unique_ptr<Database>> open(const std::filesystem::path& path,
                                                  const DatabaseOptions& options = {});
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    ~Database();

    // Runs SQL without parameters (one or several statements).
    Result<Ok> execute(std::string_view sql);
    Result<Statement> prepare(std::string_view sql);

    // Brings the schema to the newest version: steps[i] is the SQL that takes it from version i to
    // version i + 1. Each step runs in its own transaction together with the new version number,
    // so a failed step leaves the schema at the previous version. A database whose version is
    // newer than steps.size() is refused as failedPrecondition and left untouched.
    Result<Ok> migrate(std::span<const std::string_view> steps);
    // The version recorded in the schema version table; 0 for a database that has none.
    Result<int> schemaVersion();

    // A number that changes whenever another connection commits a change to the file, so a reader
    // can tell cheaply whether it must read again.
    Result<std::int64_t> dataVersion();

    // The rowid of the latest successful INSERT on this connection.
    std::int64_t lastInsertRowId() const;
    // Rows changed by the latest INSERT, UPDATE or DELETE on this connection.
    int changes() const;

    // Copies the whole database into the file `target`, which must not exist yet, with SQLite's
    // online backup: a few pages at a time, so other connections keep writing meanwhile. A failed
    // copy removes the partial file.
    Result<Ok> copyTo(const std::filesystem::path& target);

    // SQLite's full integrity check: "ok", or the problems it found.
    Result<std::string> integrityCheck();

  private:
    Database(sqlite3* db, std::chrono::milliseconds statementTimeout);

    sqlite3* m_db;
    std::unique_ptr<StatementClock> m_clock;
};

} // namespace wt::sql
