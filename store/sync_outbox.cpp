#include "store/sync_outbox.hpp"

#include "store/local_store.hpp"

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
    if (auto key = element.find("key"); key != element.end() && key->is_string()) entry.key = key->get<std::string>();
    entry.revision = revisionOf(element);
    if (auto payload = element.find("payload"); payload != element.end()) entry.payload = *payload;
    return entry;
}

// A pass copies what it needs, so it does not depend on the SyncOutbox that started it.
boost::asio::awaitable<void> flushPass(SyncOutbox outbox, SyncOutbox::Send send, LocalStore& store) {
    const std::vector<OutboxEntry> pass = outbox.entries();
    for (const OutboxEntry& entry : pass) {
        bool taken = false;
        try {
            taken = co_await send(entry);
        } catch (...) {
            taken = false;
        }
        if (!taken) co_return;

        Json list = store.get(outbox.storageKey());
        if (!list.is_array()) continue;
        Json kept = Json::array();
        for (auto& element : list)
            if (!(hasKey(element, entry.key) && revisionOf(element) == entry.revision)) kept.push_back(std::move(element));
        if (kept.size() != list.size()) store.set(outbox.storageKey(), kept);
    }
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

std::string SyncOutbox::storageKey() const { return "sync_outbox:" + (m_ownerId.empty() ? std::string("guest") : m_ownerId); }

Json SyncOutbox::storedList() const {
    Json list = m_store->get(storageKey());
    return list.is_array() ? list : Json::array();
}

std::vector<OutboxEntry> SyncOutbox::entries() const {
    std::vector<OutboxEntry> result;
    for (const auto& element : storedList()) result.push_back(entryOf(element));
    return result;
}

OutboxEntry SyncOutbox::put(std::string_view key, Json payload) {
    Json list = storedList();
    const auto previous = std::find_if(list.begin(), list.end(), [&](const Json& e) { return hasKey(e, key); });
    const double floor = previous == list.end() ? 1 : revisionOf(*previous) + 1;
    OutboxEntry entry{std::string(key), std::max(static_cast<double>(m_clock->nowMs()), floor), std::move(payload)};

    Json stored = Json::array();
    for (auto& element : list)
        if (!hasKey(element, key)) stored.push_back(std::move(element));
    stored.push_back(toJson(entry));
    m_store->set(storageKey(), stored);
    return entry;
}

void SyncOutbox::advanceBase(std::string_view key, double revision, const Json& newBase) {
    Json list = storedList();
    for (auto& element : list) {
        if (!hasKey(element, key) || revisionOf(element) == revision) continue;
        if (auto payload = element.find("payload"); payload != element.end() && payload->is_object())
            (*payload)["baseRevision"] = newBase;
    }
    m_store->set(storageKey(), list);
}

void SyncOutbox::advanceSettingsBase(double revision, const Json& newBase) { advanceBase("settings", revision, newBase); }

boost::asio::awaitable<void> SyncOutbox::flush(Send send) const { return flushPass(*this, std::move(send), *m_store); }

} // namespace wt
