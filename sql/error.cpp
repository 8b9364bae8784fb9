#include "sql/error.hpp"

#include <sqlite3.h>

namespace wt::sql {

ErrorCode errorCodeOfSqlite(int resultCode) {
    switch (resultCode & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return ErrorCode::unavailable;
    case SQLITE_READONLY:
    case SQLITE_PERM: return ErrorCode::permissionDenied;
    case SQLITE_FULL: return ErrorCode::resourceExhausted;
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN: return ErrorCode::unavailable;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return ErrorCode::dataLoss;
    case SQLITE_CONSTRAINT: return ErrorCode::failedPrecondition;
    case SQLITE_INTERRUPT: return ErrorCode::deadlineExceeded;
    default: return ErrorCode::internal;
    }
}

Error sqlErrorOf(sqlite3* db, int resultCode) {
    // sqlite3_errmsg describes the connection's latest failure, which may carry more detail than
    // the generic text of the code (a trigger's RAISE message, for one).
    const char* message = db ? sqlite3_errmsg(db) : sqlite3_errstr(resultCode);
    return {errorCodeOfSqlite(resultCode), message ? message : sqlite3_errstr(resultCode)};
}

} // namespace wt::sql
