#pragma once
// The daily copy of the SQLite database: when it is due, how it is taken (SQLite's online backup,
// safe while the service writes) and how old copies are pruned.

#include "base/result.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace wt::service {

// A time of day at a fixed offset from UTC, such as 22:00 Beijing time ("22:00+08:00").
struct DailyTime {
    int minuteOfDay = 22 * 60;
    int utcOffsetMinutes = 8 * 60;
};

// Reads "HH:MM" followed by "+HH:MM", "-HH:MM" or "Z".
std::optional<DailyTime> parseDailyTime(const std::string& text);

// The first instant (milliseconds since 1970 UTC) strictly after `now` at that time of day.
std::int64_t nextOccurrence(std::int64_t now, const DailyTime& time);

// "wagetick-YYYYMMDD-HHMMSS.sqlite3" for the instant, in UTC.
std::string backupFileName(std::int64_t instant);

// Copies the live database at `source` page by page into `target`, which must not exist yet; a
// failed copy leaves no partial target.
Result<Ok> backupSqliteDatabase(const std::string& source, const std::string& target);

// Removes the backups in `folder` (files named as backupFileName makes them) taken more than
// `keepDays` days before `now`; answers how many it removed.
int pruneBackups(const std::string& folder, std::int64_t now, int keepDays);

} // namespace wt::service
