#pragma once
// Whose records are live. The live records belong to one owner at a time, named by
// `data_owner_uid` (the empty text, or nothing stored, for the guest). Switching the owner puts the
// live records into the old owner's archive and brings back the new owner's. Core thread only.

#include <array>
#include <string>
#include <string_view>

namespace wt {

class LocalStore;

// The live records that belong to an owner, in the order of an archive's members.
inline constexpr std::array<std::string_view, 6> archivedKeys = {
    "salary_params", "work_log", "wishlist", "fishing_state", "salary_params_recovery_backup", "manual_work_history",
};

// The keys an account keeps beside its archive, removed with it when the account is deleted.
inline constexpr std::array<std::string_view, 8> perAccountKeyNames = {
    "account_archive:",  "sync_outbox:",              "settings_revision:", "sync_status:",
    "settings_conflict_backup:", "wish_ids:", "work_conflicts:",    "work_conflict_backup:",
};

// `account_archive:` followed by the account id, or by `guest` for the empty id.
std::string archiveKey(std::string_view ownerId);

// True when `ownerId` owns the live records. Ids are compared as text: a stored bare number owns
// nothing; nothing stored means the guest (the empty id).
bool ownsLiveRecords(const LocalStore& store, std::string_view ownerId);

// Makes `targetId` (empty: the guest) the owner of the live records; does nothing when it already
// is. All or nothing: when a write fails, StoreWriteError is thrown and nothing has changed.
void switchOwner(LocalStore& store, std::string_view targetId);

// Removes the archive and the per-account keys of `accountId`, first handing the live records back
// to the guest when the account owns them. The empty id does nothing. All or nothing, like
// switchOwner.
void purgeAccountData(LocalStore& store, std::string_view accountId);

} // namespace wt
