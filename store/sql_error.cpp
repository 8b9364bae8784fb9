#include "store/sql_error.hpp"

#include <sqlite3.h>

namespace wt::sql {

namespace {

SqlCode codeOf(int resultCode) {
    switch (resultCode & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return SqlCode::busy;
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return SqlCode::readOnly;
    case SQLITE_FULL:
        return SqlCode::full;
    case SQLITE_IOERR:
        return SqlCode::ioError;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return SqlCode::corrupt;
    case SQLITE_CANTOPEN:
        return SqlCode::cantOpen;
    case SQLITE_CONSTRAINT:
        return SqlCode::constraint;
    default:
        return SqlCode::other;
    }
}

} // namespace

SqlError sqlErrorOf(sqlite3* db, int resultCode) {
    // sqlite3_errmsg describes the connection's latest failure, which may carry more detail than
    // the generic text of the code (a trigger's RAISE message, for one).
    const char* message = db ? sqlite3_errmsg(db) : sqlite3_errstr(resultCode);
    return {codeOf(resultCode), message ? message : sqlite3_errstr(resultCode)};
}

} // namespace wt::sql
