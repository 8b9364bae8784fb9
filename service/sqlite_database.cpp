/*
 * Wraps one SQLite connection, its prepared statements and its write transactions, and turns every
 * failing call into a StorageError that carries SQLite's message. A SqliteStatement keeps a
 * reference to its SqliteDatabase, so it must not outlive it. It prepares its SQL in the
 * constructor, takes bound values by chained bind calls, is walked with step and is finalized in
 * its destructor. A SqliteTransaction opens with BEGIN IMMEDIATE and rolls back on destruction
 * unless commit succeeded.
 */
#include "service/sqlite_database.hpp"

#include "service/repository.hpp"

#include <sqlite3.h>

namespace wt::service {
namespace {

// A null handle means SQLite could not allocate a connection, so there is no handle to ask for a
// message.
[[noreturn]] void raise(sqlite3* db, std::string_view what) {
    throw StorageError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

} // namespace

SqliteDatabase::SqliteDatabase(const std::string& path) {
    // sqlite3_open_v2 can hand back a handle even when it fails, so the message is read from it
    // before it is closed.
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        std::string message = "cannot open " + path + ": " + (m_db ? sqlite3_errmsg(m_db) : "out of memory");
        sqlite3_close(m_db);
        throw StorageError(message);
    }
    // With this set, a lock held by another connection is retried for up to 10000 ms before the
    // call fails as busy.
    sqlite3_busy_timeout(m_db, 10000);
    execute("PRAGMA journal_mode=WAL");
    execute("PRAGMA synchronous=NORMAL");
    execute("PRAGMA foreign_keys=ON");
}

SqliteDatabase::~SqliteDatabase() { sqlite3_close(m_db); }

void SqliteDatabase::execute(std::string_view sql) {
    SqliteStatement(*this, sql).run();
}

void SqliteDatabase::executeScript(std::string_view sql) {
    char* error = nullptr;
    // sqlite3_exec runs every statement in the text in turn and stops at the first error, so
    // earlier statements of a failed script stay applied.
    if (sqlite3_exec(m_db, std::string(sql).c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw StorageError(message);
    }
}

std::int64_t SqliteDatabase::lastInsertId() const { return sqlite3_last_insert_rowid(m_db); }

int SqliteDatabase::changes() const { return sqlite3_changes(m_db); }

SqliteStatement::SqliteStatement(SqliteDatabase& db, std::string_view sql) : m_db(db) {
    // Only the first statement of the text is prepared; any text after it is ignored.
    if (sqlite3_prepare_v2(db.handle(), sql.data(), static_cast<int>(sql.size()), &m_stmt, nullptr) != SQLITE_OK)
        raise(db.handle(), "prepare");
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(m_stmt); }

SqliteStatement& SqliteStatement::bind(int index, std::int64_t value) {
    if (sqlite3_bind_int64(m_stmt, index, value) != SQLITE_OK) raise(m_db.handle(), "bind");
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, double value) {
    if (sqlite3_bind_double(m_stmt, index, value) != SQLITE_OK) raise(m_db.handle(), "bind");
    return *this;
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, so the view may die right after the call.
SqliteStatement& SqliteStatement::bind(int index, std::string_view text) {
    if (sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        raise(m_db.handle(), "bind");
    return *this;
}

SqliteStatement& SqliteStatement::bindBlob(int index, std::string_view bytes) {
    if (sqlite3_bind_blob(m_stmt, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        raise(m_db.handle(), "bind");
    return *this;
}

SqliteStatement& SqliteStatement::bindNull(int index) {
    if (sqlite3_bind_null(m_stmt, index) != SQLITE_OK) raise(m_db.handle(), "bind");
    return *this;
}

// SQLITE_DONE and errors are kept apart, so a failure never looks like an empty result.
bool SqliteStatement::step() {
    int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    raise(m_db.handle(), "step");
}

std::int64_t SqliteStatement::integer(int column) const { return sqlite3_column_int64(m_stmt, column); }

double SqliteStatement::real(int column) const { return sqlite3_column_double(m_stmt, column); }

std::string SqliteStatement::text(int column) const {
    // Reading the column as a blob keeps embedded zero bytes, and the size bounds the copy. SQL
    // NULL gives a null pointer and so an empty string.
    auto* data = static_cast<const char*>(sqlite3_column_blob(m_stmt, column));
    int size = sqlite3_column_bytes(m_stmt, column);
    return data ? std::string(data, static_cast<std::size_t>(size)) : std::string();
}

bool SqliteStatement::isNull(int column) const { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }

SqliteTransaction::SqliteTransaction(SqliteDatabase& db) : m_db(db) { m_db.execute("BEGIN IMMEDIATE"); }

SqliteTransaction::~SqliteTransaction() {
    // The result is not checked, so the destructor never throws.
    if (!m_done) sqlite3_exec(m_db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void SqliteTransaction::commit() {
    // m_done is set only after COMMIT returns, so a failed COMMIT still leaves the destructor to
    // roll back.
    m_db.execute("COMMIT");
    m_done = true;
}

} // namespace wt::service
