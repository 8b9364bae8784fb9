#include "sql/database.hpp"

#include "sql/transaction.hpp"

#include <sqlite3.h>

#include <string>

namespace wt::sql {

Result<std::unique_ptr<Database>> Database::open(const std::filesystem::path& path,
                                                 const DatabaseOptions& options) {
    const bool readOnly = options.access == Access::readOnly;
    std::error_code ignored;
    // Checked first so a missing file reports notFound instead of SQLite's CANTOPEN, which maps to
    // unavailable.
    if (readOnly && !std::filesystem::exists(path, ignored))
        return failure(ErrorCode::notFound, path.string() + ": no such file");
    sqlite3* db = nullptr;
    const int flags =
        (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    // SQLite can hand back a handle even when the open fails; the error is read from it before it
    // is closed.
    if (rc != SQLITE_OK) {
        Error error = sqlErrorOf(db, rc);
        sqlite3_close(db);
        return Unexpected{std::move(error)};
    }
    // Extended codes give finer messages; errorCodeOfSqlite masks them down to the primary code,
    // so its mapping still holds.
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, static_cast<int>(options.busyTimeout.count()));
    // The constructor is private, so std::make_unique cannot reach it.
    std::unique_ptr<Database> database(new Database(db, options.statementTimeout));

    // A reader changes nothing about the file: it reads with the journal mode the writer chose.
    if (readOnly) {
        // The first statement reads the file, so a file that is no database fails here, not later.
        if (auto done = database->execute("SELECT count(*) FROM sqlite_schema"); !done)
            return Unexpected{done.error()};
        return database;
    }
    // The page size takes effect only on a file with no content yet; an existing file keeps its
    // own.
    std::string setup = "PRAGMA page_size = 4096;";
    // A file the process may not write still opens, for reading: the journal mode it was written
    // with stays, and every write fails with the database's message.
    if (sqlite3_db_readonly(db, "main") != 1)
        setup += options.journalMode == JournalMode::wal ? "PRAGMA journal_mode = WAL;"
                                                         : "PRAGMA journal_mode = DELETE;";
    setup +=
        options.syncMode == SyncMode::full ? "PRAGMA synchronous = FULL;" : "PRAGMA synchronous = NORMAL;";
    // Zero or a negative value leaves SQLite's own limit in place.
    if (options.maxPageCount > 0)
        setup += "PRAGMA max_page_count = " + std::to_string(options.maxPageCount) + ";";
    // The first statement reads the file, so a file that is no database fails here, not later.
    if (auto done = database->execute(setup); !done) return Unexpected{done.error()};
    return database;
}

// The clock lives on the heap so its address stays fixed for the progress handler and for every
// Statement that holds it.
Database::Database(sqlite3* db, std::chrono::milliseconds statementTimeout)
    : m_db(db), m_clock(std::make_unique<StatementClock>(StatementClock{statementTimeout, {}})) {
    // A zero or negative timeout installs no handler, so statements run without limit.
    if (statementTimeout.count() <= 0) return;
    // Looked at every thousand virtual-machine steps: a few microseconds, cheap beside the work.
    sqlite3_progress_handler(
        db, 1000,
        [](void* clock) -> int {
            // Returning nonzero makes SQLite abandon the running statement with SQLITE_INTERRUPT,
            // which sqlErrorOf turns into deadlineExceeded.
            return std::chrono::steady_clock::now() > static_cast<StatementClock*>(clock)->deadline ? 1 : 0;
        },
        m_clock.get());
}

// The v2 close defers freeing the connection while statements are still unfinalized, instead of
// failing.
Database::~Database() { sqlite3_close_v2(m_db); }

Result<Ok> Database::execute(std::string_view sql) {
    // Copied because sqlite3_exec needs a NUL-terminated string, which a string_view need not be.
    const std::string text(sql);
    m_clock->arm();
    const int rc = sqlite3_exec(m_db, text.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Unexpected{sqlErrorOf(m_db, rc)};
    return Ok{};
}

Result<Statement> Database::prepare(std::string_view sql) {
    sqlite3_stmt* statement = nullptr;
    // The explicit length lets the view lack a terminator; only the first statement in the text is
    // prepared.
    const int rc = sqlite3_prepare_v2(m_db, sql.data(), static_cast<int>(sql.size()), &statement, nullptr);
    if (rc != SQLITE_OK) return Unexpected{sqlErrorOf(m_db, rc)};
    return Statement(m_db, statement, m_clock.get());
}

Result<int> Database::schemaVersion() {
    // Checking for the table first lets a fresh file answer 0 instead of failing on a missing
    // table.
    auto exists = prepare("SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'schema_version'");
    if (!exists) return Unexpected{exists.error()};
    auto found = exists->step();
    if (!found) return Unexpected{found.error()};
    if (!*found) return 0;

    auto read = prepare("SELECT version FROM schema_version");
    if (!read) return Unexpected{read.error()};
    auto row = read->step();
    if (!row) return Unexpected{row.error()};
    // An existing but empty table also counts as version 0.
    return *row ? static_cast<int>(read->columnInt64(0)) : 0;
}

Result<Ok> Database::migrate(std::span<const std::string_view> steps) {
    // Checked before taking the write lock, so a current schema opens on a file that is read-only.
    auto recorded = schemaVersion();
    if (!recorded) return Unexpected{recorded.error()};
    // E.g. three steps and a recorded 3 return at once, without opening a transaction.
    if (static_cast<std::size_t>(*recorded) == steps.size()) return Ok{};
    // One step per pass: with three steps and version 1, the first pass runs steps[1] and records
    // 2, the second runs steps[2] and records 3, and the third sees 3 and returns.
    for (;;) {
        Transaction transaction(*this);
        if (auto begun = transaction.begin(); !begun) return begun;
        // Read again inside the transaction, so steps another connection applied meanwhile are not
        // run twice.
        auto version = schemaVersion();
        if (!version) return Unexpected{version.error()};
        const auto current = static_cast<std::size_t>(*version);
        if (current == steps.size()) return Ok{};
        if (current > steps.size())
            return Unexpected{Error{ErrorCode::failedPrecondition,
                                    "the database was written by a newer version of the program"}};

        if (auto done = execute(steps[current]); !done) return done;
        // Deleting before inserting keeps exactly one row, which schemaVersion reads.
        if (auto done = execute("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL);"
                                "DELETE FROM schema_version;");
            !done)
            return done;
        auto record = prepare("INSERT INTO schema_version (version) VALUES (?1)");
        if (!record) return Unexpected{record.error()};
        record->bindInt64(1, static_cast<std::int64_t>(current + 1));
        if (auto done = record->run(); !done) return done;
        if (auto done = transaction.commit(); !done) return done;
    }
}

Result<std::int64_t> Database::dataVersion() {
    auto read = TRY(prepare("PRAGMA data_version"));
    if (!TRY(read.step())) return failure(ErrorCode::internal, "PRAGMA data_version answered no row");
    return read.columnInt64(0);
}

std::int64_t Database::lastInsertRowId() const { return sqlite3_last_insert_rowid(m_db); }

int Database::changes() const { return sqlite3_changes(m_db); }

Result<Ok> Database::copyTo(const std::filesystem::path& target) {
    std::error_code ignored;
    // The target must be new, so copyTo never overwrites an existing file.
    if (std::filesystem::exists(target, ignored))
        return failure(ErrorCode::failedPrecondition, "the backup target exists: " + target.string());
    sqlite3* copy = nullptr;
    // If this open fails, rc keeps its code and the error below is built from it.
    int rc = sqlite3_open_v2(target.c_str(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup* backup = sqlite3_backup_init(copy, "main", m_db, "main");
        if (!backup) {
            rc = sqlite3_errcode(copy);
        } else {
            // Small steps with a pause while a writer holds the lock keep a backup from stalling writers.
            do {
                // Copies 256 pages per step. BUSY or LOCKED waits 20 ms and tries again, and any
                // other code ends the loop, with DONE meaning the copy is complete.
                rc = sqlite3_backup_step(backup, 256);
                if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) sqlite3_sleep(20);
            } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
            sqlite3_backup_finish(backup);
        }
    }
    if (rc == SQLITE_DONE) {
        sqlite3_close(copy);
        return Ok{};
    }
    Error error = sqlErrorOf(copy, rc);
    sqlite3_close(copy);
    // The partial file is removed; a failure to remove it is ignored.
    std::filesystem::remove(target, ignored);
    return Unexpected{std::move(error)};
}

Result<std::string> Database::integrityCheck() {
    auto check = prepare("PRAGMA integrity_check");
    if (!check) return Unexpected{check.error()};
    std::string report;
    for (;;) {
        auto row = check->step();
        if (!row) return Unexpected{row.error()};
        if (!*row) break;
        // Rows are joined by newlines; a healthy file gives the single row ok.
        if (!report.empty()) report += '\n';
        report += check->columnText(0);
    }
    return report;
}

} // namespace wt::sql
