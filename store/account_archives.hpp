#pragma once
// Whose records are live (the keys involved are in store/storage_keys.hpp). The live records belong to one
// owner at a time, named by `data_owner_uid` (the empty text, or nothing stored, for the guest). Switching
// the owner puts the live records into the old owner's archive and brings back the new owner's. Core thread
// only.

#include "base/result.hpp"

#include <string>
#include <string_view>

namespace wt {

class LocalStore;

// `account_archive:` followed by the account id, or by `guest` for the empty id.
std::string archiveKey(std::string_view ownerId);

// True when `ownerId` owns the live records. Ids are compared as text: a stored bare number owns
// nothing; nothing stored means the guest (the empty id).
bool ownsLiveRecords(const LocalStore& store, std::string_view ownerId);

// Makes `targetId` (empty: the guest) the owner of the live records; does nothing when it already
// is. All or nothing: when a write fails, its error is the answer and nothing has changed.
Result<Ok> switchOwner(LocalStore& store, std::string_view targetId);

// Removes the archive, the per-account keys and the outbox of `accountId`, first handing the live records
// back to the guest when the account owns them. The empty id does nothing. All or nothing, like switchOwner.
Result<Ok> purgeAccountData(LocalStore& store, std::string_view accountId);

} // namespace wt
