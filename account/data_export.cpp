/*
 * Builds the export document. buildLocalExport reads the current owner's stored records, pending
 * outbox entries and conflict backups into one object. buildExportText pairs that object with the
 * service's account export. After the await it checks the owner again, so a switch during the
 * request aborts the export instead of mixing two owners.
 */
#include "account/data_export.hpp"

#include "account/cloud_sync.hpp"
#include "store/local_store.hpp"
#include "store/storage_keys.hpp"
#include "store/sync_outbox.hpp"

namespace wt {

namespace asio = boost::asio;

namespace {

// Uses `fallback` only when the stored value is null, so a null work log reads as {} and a null
// wishlist as [].
Json storedOr(const LocalStore& store, std::string_view key, Json fallback) {
    Json value = store.get(key);
    return value.is_null() ? std::move(fallback) : value;
}

} // namespace

Json buildLocalExport(const LocalStore& store) {
    const std::string owner = currentOwner(store);
    Json local = Json::object();
    local["settings"] = store.get(storageKeys.salaryParams);
    local["workLog"] = storedOr(store, storageKeys.workLog, Json::object());
    local["wishlist"] = storedOr(store, storageKeys.wishlist, Json::array());
    local["recovery"] = store.get(storageKeys.recoveryBackup);
    local["manualWorkHistory"] = storedOr(store, storageKeys.manualWorkHistory, Json::object());
    Json pending = Json::array();
    for (const auto& entry : outboxEntries(store, owner)) pending.push_back(toJson(entry));
    local["pendingOperations"] = std::move(pending);
    // Conflict backups are keyed by prefix plus owner; with no owner both are null, and no
    // bare-prefix key is read.
    local["settingsConflictBackup"] =
        owner.empty() ? Json(nullptr)
                      : store.get(std::string(perAccountPrefixes.settingsConflictBackup) + owner);
    local["workConflictBackup"] =
        owner.empty() ? Json(nullptr) : store.get(std::string(perAccountPrefixes.workConflictBackup) + owner);
    return local;
}

asio::awaitable<Result<std::string>> buildExportText(LocalStore& store, ServiceClient& client) {
    const std::string owner = currentOwner(store);
    Json local = buildLocalExport(store);
    const ServiceResult cloud = co_await client.exportAccount();
    if (currentOwner(store) != owner) co_return failure(ErrorCode::aborted, exportSwitchedMessage);
    Json document = Json::object();
    document["schemaVersion"] = 1;
    // A successful answer with null data leaves `cloud` out. A failed one still writes `cloud`,
    // which is the null data of a failed result.
    if (!cloud.ok() || !cloud.data.is_null()) document["cloud"] = cloud.data;
    // Null on success, the service's message on failure.
    document["cloudError"] = cloud.ok() ? Json(nullptr) : Json(cloud.error->message);
    document["local"] = std::move(local);
    co_return toPrettyJsonText(document);
}

} // namespace wt
