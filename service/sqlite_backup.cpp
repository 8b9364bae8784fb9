#include "service/sqlite_backup.hpp"

#include "base/local_time.hpp"
#include "service/repository.hpp"

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <regex>

namespace wt::service {
namespace {

constexpr std::int64_t kMinuteMs = 60'000;
constexpr std::int64_t kDayMs = 24 * 60 * kMinuteMs;

std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

} // namespace

std::optional<DailyTime> parseDailyTime(const std::string& text) {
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
    // Work in the zone's wall time, where every day is exactly kDayMs long at a fixed offset.
    std::int64_t offset = time.utcOffsetMinutes * kMinuteMs;
    std::int64_t local = now + offset;
    std::int64_t candidate = floorDiv(local, kDayMs) * kDayMs + time.minuteOfDay * kMinuteMs;
    if (candidate <= local) candidate += kDayMs;
    return candidate - offset;
}

std::string backupFileName(std::int64_t instant) {
    auto days = floorDiv(instant, kDayMs);
    auto date = civilFromDays(days);
    auto second = (instant - days * kDayMs) / 1000;
    char name[64];
    std::snprintf(name, sizeof name, "wagetick-%04d%02d%02d-%02d%02d%02d.sqlite3", date.year, date.month, date.day,
                  static_cast<int>(second / 3600), static_cast<int>(second / 60 % 60), static_cast<int>(second % 60));
    return name;
}

void backupSqliteDatabase(const std::string& source, const std::string& target) {
    if (std::filesystem::exists(target)) throw StorageError("backup target exists: " + target);
    sqlite3* from = nullptr;
    sqlite3* to = nullptr;
    auto closeBoth = [&] {
        sqlite3_close(from);
        sqlite3_close(to);
    };
    if (sqlite3_open_v2(source.c_str(), &from, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
        sqlite3_open_v2(target.c_str(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        std::string message = to ? sqlite3_errmsg(to) : from ? sqlite3_errmsg(from) : "out of memory";
        closeBoth();
        std::filesystem::remove(target);
        throw StorageError("backup: " + message);
    }
    sqlite3_busy_timeout(from, 10000);
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    int rc = SQLITE_ERROR;
    if (backup) {
        // Copying in steps lets writers in between, so a backup never stalls the service for long.
        do {
            rc = sqlite3_backup_step(backup, 256);
            if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) sqlite3_sleep(20);
        } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
        sqlite3_backup_finish(backup);
    }
    std::string message = sqlite3_errmsg(to);
    closeBoth();
    if (rc != SQLITE_DONE) {
        std::filesystem::remove(target);
        throw StorageError("backup: " + message);
    }
}

int pruneBackups(const std::string& folder, std::int64_t now, int keepDays) {
    static const std::regex pattern(R"(^wagetick-(\d{4})(\d\d)(\d\d)-(\d\d)(\d\d)(\d\d)\.sqlite3$)");
    std::error_code error;
    int removed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::smatch match;
        auto name = entry.path().filename().string();
        if (!entry.is_regular_file() || !std::regex_match(name, match, pattern)) continue;
        auto days = daysFromCivil({std::stoi(match[1]), std::stoi(match[2]), std::stoi(match[3])});
        std::int64_t takenAt = days * kDayMs +
                               ((std::stoi(match[4]) * 60 + std::stoi(match[5])) * 60 + std::stoi(match[6])) * 1000LL;
        if (now - takenAt > keepDays * kDayMs && std::filesystem::remove(entry.path(), error)) ++removed;
    }
    return removed;
}

} // namespace wt::service
