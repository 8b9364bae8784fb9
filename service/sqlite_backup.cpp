/*
 * Schedules, names, takes and prunes daily SQLite backups, with instants in milliseconds since
 * 1970 UTC. nextOccurrence gives the instant a backup is due. backupFileName stamps that instant
 * into a UTC name, and pruneBackups parses that same name format back to find each file's age, so
 * the two formats must stay in step.
 */
#include "service/sqlite_backup.hpp"

#include "base/local_time.hpp"
#include "sql/database.hpp"

#include <cstdio>
#include <filesystem>
#include <regex>

namespace wt::service {
namespace {

constexpr std::int64_t minuteMs = 60'000;
constexpr std::int64_t dayMs = 24 * 60 * minuteMs;

// Rounds toward negative infinity where / truncates: floorDiv(-1, dayMs) is -1, not 0, so instants
// before 1970 fall in the previous day.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

} // namespace

std::optional<DailyTime> parseDailyTime(const std::string& text) {
    // The regex checks the digit ranges, and offsets above 14 hours are refused afterwards.
    // "22:00+08:00" gives minute 1320 and offset 480; "06:30-05:30" gives 390 and -330.
    static const std::regex pattern(R"(^([01]\d|2[0-3]):([0-5]\d)(Z|([+-])(\d\d):([0-5]\d))$)");
    std::smatch match;
    if (!std::regex_match(text, match, pattern)) return std::nullopt;
    DailyTime time;
    time.minuteOfDay = std::stoi(match[1]) * 60 + std::stoi(match[2]);
    time.utcOffsetMinutes = 0;
    if (match[3] != "Z") {
        int hours = std::stoi(match[5]);
        if (hours > 14) return std::nullopt;
        time.utcOffsetMinutes = (hours * 60 + std::stoi(match[6])) * (match[4] == "-" ? -1 : 1);
    }
    return time;
}

std::int64_t nextOccurrence(std::int64_t now, const DailyTime& time) {
    // Work in the zone's wall time, where every day is exactly dayMs long at a fixed offset.
    std::int64_t offset = time.utcOffsetMinutes * minuteMs;
    std::int64_t local = now + offset;
    // For now = 0 and 22:00+08:00: local is 28,800,000 (08:00), candidate is 79,200,000 (22:00
    // local), and the result 50,400,000 is 14:00 UTC.
    std::int64_t candidate = floorDiv(local, dayMs) * dayMs + time.minuteOfDay * minuteMs;
    // An exact match counts as passed, so a check made at the due instant yields the next day.
    if (candidate <= local) candidate += dayMs;
    return candidate - offset;
}

std::string backupFileName(std::int64_t instant) {
    auto days = floorDiv(instant, dayMs);
    auto date = civilFromDays(days);
    // Measured from the floored day, so the second of the day stays in 0..86399 even before 1970.
    auto second = (instant - days * dayMs) / 1000;
    char name[64];
    std::snprintf(name, sizeof name, "wagetick-%04d%02d%02d-%02d%02d%02d.sqlite3", date.year, date.month,
                  date.day, static_cast<int>(second / 3600), static_cast<int>(second / 60 % 60),
                  static_cast<int>(second % 60));
    return name;
}

Result<Ok> backupSqliteDatabase(const std::string& source, const std::string& target) {
    auto db = TRY(sql::Database::open(source));
    return db->copyTo(target);
}

int pruneBackups(const std::string& folder, std::int64_t now, int keepDays) {
    static const std::regex pattern(R"(^wagetick-(\d{4})(\d\d)(\d\d)-(\d\d)(\d\d)(\d\d)\.sqlite3$)");
    std::error_code error;
    int removed = 0;
    // The error_code overload makes a missing or unreadable folder yield no entries, so the
    // function returns 0 instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::smatch match;
        auto name = entry.path().filename().string();
        if (!entry.is_regular_file() || !std::regex_match(name, match, pattern)) continue;
        auto days = daysFromCivil({std::stoi(match[1]), std::stoi(match[2]), std::stoi(match[3])});
        std::int64_t takenAt =
            days * dayMs +
            ((std::stoi(match[4]) * 60 + std::stoi(match[5])) * 60 + std::stoi(match[6])) * 1000LL;
        // Files that are not regular or do not match the name are skipped. With keepDays 30, a
        // file is removed only when it is more than 30 × 86,400,000 ms old, and a failed removal
        // is not counted.
        if (now - takenAt > keepDays * dayMs && std::filesystem::remove(entry.path(), error)) ++removed;
    }
    return removed;
}

} // namespace wt::service
