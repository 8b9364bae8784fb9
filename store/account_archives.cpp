#include "store/account_archives.hpp"

#include "base/json.hpp"
#include "store/local_store.hpp"
#include "store/storage_keys.hpp"
#include "store/sync_outbox.hpp"

namespace wt {

namespace {

// The owner's id as JavaScript's String() would write it into a key name.
std::string ownerName(const Json& owner) {
    if (owner.is_null()) return {};
    if (owner.is_string()) return owner.get<std::string>();
    if (owner.is_number()) return formatNumber(owner.get<double>());
    return toJsonText(owner);
}

} // namespace

std::string archiveKey(std::string_view ownerId) {
    return std::string(perAccountPrefixes.accountArchive) +
           (ownerId.empty() ? std::string("guest") : std::string(ownerId));
}

bool ownsLiveRecords(const LocalStore& store, std::string_view ownerId) {
    const Json owner = store.get(storageKeys.dataOwner);
    if (owner.is_null()) return ownerId.empty();
    return owner.is_string() && owner.get<std::string>() == ownerId;
}

Result<Ok> switchOwner(LocalStore& store, std::string_view targetId) {
    if (ownsLiveRecords(store, targetId)) return Ok{};
    // A switch that stopped halfway would leave the live keys half emptied while the old owner
    // still stood in data_owner_uid, and the next switch would archive those remains over the
    // owner's complete archive. So the switch is one transaction.
    return store.runAtomically([&]() -> Result<Ok> {
        Json archive = Json::object();
        for (const auto key : archivedKeys) archive[std::string(key)] = store.get(key);
        TRY(store.set(archiveKey(ownerName(store.get(storageKeys.dataOwner))), archive));

        const Json restored = store.get(archiveKey(targetId));
        for (const auto key : archivedKeys) {
            const std::string name(key);
            if (restored.is_object() && restored.contains(name) && !restored[name].is_null()) {
                TRY(store.set(key, restored[name]));
            } else {
                TRY(store.remove(key));
            }
        }
        return store.set(storageKeys.dataOwner, Json(std::string(targetId)));
    });
}

Result<Ok> purgeAccountData(LocalStore& store, std::string_view accountId) {
    if (accountId.empty()) return Ok{};
    return store.runAtomically([&]() -> Result<Ok> {
        if (ownsLiveRecords(store, accountId)) TRY(switchOwner(store, {}));
        for (const auto prefix : perAccountKeyPrefixes)
            TRY(store.remove(std::string(prefix) + std::string(accountId)));
        return removeOutbox(store, accountId);
    });
}

} // namespace wt
