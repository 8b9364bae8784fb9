#include "store/account_archives.hpp"

#include "base/json.hpp"
#include "store/local_store.hpp"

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
    return "account_archive:" + (ownerId.empty() ? std::string("guest") : std::string(ownerId));
}

bool ownsLiveRecords(const LocalStore& store, std::string_view ownerId) {
    const Json owner = store.get(dataOwnerKey);
    if (owner.is_null()) return ownerId.empty();
    return owner.is_string() && owner.get<std::string>() == ownerId;
}

void switchOwner(LocalStore& store, std::string_view targetId) {
    if (ownsLiveRecords(store, targetId)) return;
    // A switch that stopped halfway would leave the live keys half emptied while the old owner
    // still stood in data_owner_uid, and the next switch would archive those remains over the
    // owner's complete archive. So the switch is one transaction.
    store.runAtomically([&] {
        Json archive = Json::object();
        for (const auto key : archivedKeys) archive[std::string(key)] = store.get(key);
        store.set(archiveKey(ownerName(store.get(dataOwnerKey))), archive);

        const Json restored = store.get(archiveKey(targetId));
        for (const auto key : archivedKeys) {
            const std::string name(key);
            if (restored.is_object() && restored.contains(name) && !restored[name].is_null()) {
                store.set(key, restored[name]);
            } else {
                store.remove(key);
            }
        }
        store.set(dataOwnerKey, Json(std::string(targetId)));
    });
}

void purgeAccountData(LocalStore& store, std::string_view accountId) {
    if (accountId.empty()) return;
    store.runAtomically([&] {
        if (ownsLiveRecords(store, accountId)) switchOwner(store, {});
        for (const auto prefix : perAccountKeyNames) store.remove(std::string(prefix) + std::string(accountId));
    });
}

} // namespace wt
