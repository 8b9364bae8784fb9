#pragma once
// The names under which the local store keeps every record, and the prefixes of the keys each
// account keeps beside its archive. One source for every name the store, the sync and the export use.

#include <array>
#include <string_view>

namespace wt {

inline constexpr struct StorageKeys {
    std::string_view salaryParams = "salary_params";
    std::string_view workLog = "work_log";
    std::string_view fishingState = "fishing_state";
    std::string_view wishlist = "wishlist";
    std::string_view recoveryBackup = "salary_params_recovery_backup";
    std::string_view manualWorkHistory = "manual_work_history";
    std::string_view themeMode = "theme_mode";
    std::string_view dataOwner = "data_owner_uid";
    std::string_view token = "wagetick_token";
} storageKeys{};

// Followed by an account id (or, for the archive, `guest`), these name the keys an account keeps
// beside its archive; they are removed together, with its outbox, when the account is deleted.
inline constexpr struct PerAccountPrefixes {
    std::string_view accountArchive = "account_archive:";
    std::string_view settingsRevision = "settings_revision:";
    std::string_view syncStatus = "sync_status:";
    std::string_view settingsConflictBackup = "settings_conflict_backup:";
    std::string_view wishIds = "wish_ids:";
    std::string_view workConflicts = "work_conflicts:";
    std::string_view workConflictBackup = "work_conflict_backup:";
} perAccountPrefixes{};

// The live records that belong to an owner, in the order of an archive's members.
inline constexpr std::array<std::string_view, 6> archivedKeys = {
    storageKeys.salaryParams, storageKeys.workLog,        storageKeys.wishlist,
    storageKeys.fishingState, storageKeys.recoveryBackup, storageKeys.manualWorkHistory,
};

// Every per-account prefix, for removing an account's keys together.
inline constexpr std::array<std::string_view, 7> perAccountKeyPrefixes = {
    perAccountPrefixes.accountArchive,
    perAccountPrefixes.settingsRevision,
    perAccountPrefixes.syncStatus,
    perAccountPrefixes.settingsConflictBackup,
    perAccountPrefixes.wishIds,
    perAccountPrefixes.workConflicts,
    perAccountPrefixes.workConflictBackup,
};

} // namespace wt
