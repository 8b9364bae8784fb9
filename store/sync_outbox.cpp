#include "store/sync_outbox.hpp"

#include "store/local_store.hpp"
#include "store/storage_keys.hpp"

#include <algorithm>
#include <utility>

namespace wt {

namespace {

bool hasKey(const Json& element, std::string_view key) {
    if (!element.is_object()) return false;
    const auto found = element.find("key");
    return found != element.end() && found->is_string() && found->get<std::string>() == key;
}

double revisionOf(const Json& element) {
    if (!element.is_object()) return 0;
    const auto found = element.find("revision");
    return found != element.end() && found->is_number() ? found->get<double>() : 0;
}

OutboxEntry entryOf(const Json& element) {
    OutboxEntry entry;
    if (!element.is_object()) return entry;
    if (auto key = element.find("key"); key != element.end() && key->is_string())
        entry.key = key->get<std::string>();
    entry.revision = revisionOf(element);
    if (auto payload = element.find("payload"); payload != element.end()) entry.payload = *payload;
    return entry;
}

// A pass copies what it needs, so it does not depend on the SyncOutbox that started it.
boost::asio::awaitable<FlushReport> flushPass(SyncOutbox outbox, SyncOutbox::Send send, LocalStore& store) {
    FlushReport report;
    const std::vector<OutboxEntry> pass = outbox.entries();
    for (const OutboxEntry& entry : pass) {
        Result<Delivery> delivery = co_await send(entry);
        if (!delivery) {
            report.stoppedBy = std::move(delivery).error();
            co_return report;
        }
        if (delivery->newerCopy) report.newerCopies.push_back({entry, std::move(*delivery->newerCopy)});

        Json list = store.get(outbox.storageKey());
        if (!list.is_array()) continue;
        Json kept = Json::array();
        for (auto& element : list)
            if (!(hasKey(element, entry.key) && revisionOf(element) == entry.revision))
                kept.push_back(std::move(element));
        if (kept.size() == list.size()) continue;
        if (auto removed = store.set(outbox.storageKey(), kept); !removed) {
            report.stoppedBy = std::move(removed).error();
            co_return report;
        }
    }
    co_return report;
}

} // namespace

Json toJson(const OutboxEntry& entry) {
    Json json = Json::object();
    json["key"] = entry.key;
    json["revision"] = entry.revision;
    json["payload"] = entry.payload;
    return json;
}

SyncOutbox::SyncOutbox(LocalStore& store, const Clock& clock, std::string ownerId)
    : m_store(&store), m_clock(&clock), m_ownerId(std::move(ownerId)) {}

std::string SyncOutbox::storageKey() const {
    return std::string(perAccountPrefixes.syncOutbox) +
           (m_ownerId.empty() ? std::string("guest") : m_ownerId);
}

Json SyncOutbox::storedList() const {
    Json list = m_store->get(storageKey());
    return list.is_array() ? list : Json::array();
}

std::vector<OutboxEntry> SyncOutbox::entries() const {
    std::vector<OutboxEntry> result;
    for (const auto& element : storedList()) result.push_back(entryOf(element));
    return result;
}

Result<OutboxEntry> SyncOutbox::put(std::string_view key, Json payload) {
    Json list = storedList();
    const auto previous =
        std::find_if(list.begin(), list.end(), [&](const Json& e) { return hasKey(e, key); });
    const double floor = previous == list.end() ? 1 : revisionOf(*previous) + 1;
    OutboxEntry entry{std::string(key), std::max(static_cast<double>(m_clock->nowMs()), floor),
                      std::move(payload)};

    Json stored = Json::array();
    for (auto& element : list)
        if (!hasKey(element, key)) stored.push_back(std::move(element));
    stored.push_back(toJson(entry));
    TRY(m_store->set(storageKey(), stored));
    return entry;
}

Result<Ok> SyncOutbox::advanceBase(std::string_view key, double revision, const Json& newBase) {
    Json list = storedList();
    for (auto& element : list) {
        if (!hasKey(element, key) || revisionOf(element) == revision) continue;
        if (auto payload = element.find("payload"); payload != element.end() && payload->is_object())
            (*payload)["baseRevision"] = newBase;
    }
    return m_store->set(storageKey(), list);
}

Result<Ok> SyncOutbox::advanceSettingsBase(double revision, const Json& newBase) {
    return advanceBase("settings", revision, newBase);
}

boost::asio::awaitable<FlushReport> SyncOutbox::flush(Send send) const {
    return flushPass(*this, std::move(send), *m_store);
}

} // namespace wt
