/*
 * Owns one prepared SQLite statement: it binds parameters, steps the statement under the
 * connection's deadline, and reads the column values of the current row. A moved-from statement
 * holds null pointers, which sqlite3_finalize accepts as a no-op.
 */
#include "sql/statement.hpp"

#include <sqlite3.h>

#include <cassert>
#include <utility>

namespace wt::sql {

Statement::Statement(Statement&& other) noexcept
    : m_db(std::exchange(other.m_db, nullptr)), m_statement(std::exchange(other.m_statement, nullptr)),
      m_clock(std::exchange(other.m_clock, nullptr)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        // The statement this object held is finalized before it takes over the other's.
        sqlite3_finalize(m_statement);
        m_db = std::exchange(other.m_db, nullptr);
        m_statement = std::exchange(other.m_statement, nullptr);
        m_clock = std::exchange(other.m_clock, nullptr);
    }
    return *this;
}

Statement::~Statement() { sqlite3_finalize(m_statement); }

void Statement::bindText(int index, std::string_view value) {
    [[maybe_unused]] const int rc =
        sqlite3_bind_text64(m_statement, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    assert(rc == SQLITE_OK);
}

void Statement::bindInt64(int index, std::int64_t value) {
    [[maybe_unused]] const int rc = sqlite3_bind_int64(m_statement, index, value);
    assert(rc == SQLITE_OK);
}

void Statement::bindDouble(int index, double value) {
    [[maybe_unused]] const int rc = sqlite3_bind_double(m_statement, index, value);
    assert(rc == SQLITE_OK);
}

void Statement::bindBlob(int index, std::string_view bytes) {
    [[maybe_unused]] const int rc =
        sqlite3_bind_blob64(m_statement, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
    assert(rc == SQLITE_OK);
}

void Statement::bindNull(int index) {
    [[maybe_unused]] const int rc = sqlite3_bind_null(m_statement, index);
    assert(rc == SQLITE_OK);
}

Result<bool> Statement::step() {
    // Each step restarts the deadline, so the timeout limits one step, not a whole query.
    m_clock->arm();
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // Reading the message before the reset keeps the step's own error text.
    Error error = sqlErrorOf(m_db, rc);
    // Resetting after an error lets the statement be stepped again from its start.
    sqlite3_reset(m_statement);
    return Unexpected{std::move(error)};
}

// Steps until DONE and discards any rows; meant for statements that return nothing.
Result<Ok> Statement::run() {
    for (;;) {
        auto row = step();
        if (!row) return Unexpected{row.error()};
        if (!*row) return Ok{};
    }
}

std::string Statement::columnText(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    if (!text) return {};
    // The length comes from sqlite3_column_bytes, so NUL bytes inside the text survive. A NULL
    // column gives an empty string, as does empty text; columnIsNull tells the two apart.
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column)));
}

std::int64_t Statement::columnInt64(int column) const { return sqlite3_column_int64(m_statement, column); }

double Statement::columnDouble(int column) const { return sqlite3_column_double(m_statement, column); }

std::string Statement::columnBlob(int column) const {
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(m_statement, column));
    // A zero-length blob also comes back as a null pointer, which gives an empty string.
    if (!bytes) return {};
    return std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column)));
}

bool Statement::columnIsNull(int column) const {
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

} // namespace wt::sql
