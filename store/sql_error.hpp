#pragma once
// Failures of the SQLite wrapper: a closed set of codes for the cases callers tell apart, and the
// database's own message for the user.

#include "base/result.hpp"

struct sqlite3;

namespace wt::sql {

enum class SqlCode {
    busy,       // another connection holds the lock longer than the busy timeout
    readOnly,   // the file or its folder cannot be written
    full,       // the disk, or the database's page limit, is full
    ioError,    // the operating system refused a read or a write
    corrupt,    // the file is not a database or is damaged
    cantOpen,   // the file cannot be opened or created
    constraint, // a constraint of the schema refused the change
    tooNew,     // the schema was written by a newer program
    other,
};

using SqlError = CodedError<SqlCode>;

// The error of a failed SQLite call with result code `resultCode` on `db` (may be null).
SqlError sqlErrorOf(sqlite3* db, int resultCode);

} // namespace wt::sql
