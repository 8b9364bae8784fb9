#pragma once
// `wagetick status`: today's line from the local database of the current owner, for panel bars.
// It opens the database read-only (creating no folder and no file), reads each record in one short
// statement and never takes a write lock, so the running window is never held up. No GTK.

#include "host/command_line.hpp"

namespace wt {

// Exit statuses besides 0 (printed) and 2 (a command line it cannot read).
inline constexpr int statusExitNoData = 3;     // no database yet, or an empty file
inline constexpr int statusExitUnreadable = 4; // not a database, another program's, or unreadable

// Prints one line (or, with watch, a line a second until the process is stopped, flushing each
// line) and answers the exit status. A failure is one line on stderr.
int runStatus(const CommandLine& line);

} // namespace wt
