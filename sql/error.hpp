#pragma once
// How the SQLite layer reports failures: SQLite's result code mapped into the program's one set of
// codes, with the database's own message for the user.

#include "base/error.hpp"

struct sqlite3;

namespace wt::sql {

// The one mapping from SQLite result codes into the program's codes:
//   BUSY, LOCKED        -> unavailable        (another connection holds the lock past the timeout)
//   READONLY, PERM      -> permissionDenied   (the file or its folder cannot be written)
//   FULL                -> resourceExhausted  (the disk, or the database's page limit, is full)
//   IOERR, CANTOPEN     -> unavailable        (the operating system refused a read, write or open)
//   CORRUPT, NOTADB     -> dataLoss           (the file is not a database or is damaged)
//   CONSTRAINT          -> failedPrecondition (a constraint of the schema refused the change)
//   INTERRUPT           -> deadlineExceeded   (a statement ran past its time)
//   anything else       -> internal
ErrorCode errorCodeOfSqlite(int resultCode);

// The error of a failed SQLite call with result code `resultCode` on `db` (may be null).
Error sqlErrorOf(sqlite3* db, int resultCode);

} // namespace wt::sql
