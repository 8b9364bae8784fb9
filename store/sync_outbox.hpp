#pragma once
// The queue of writes waiting for the account service, one list per owner under
// `sync_outbox:<owner>` (`guest` for the empty owner), oldest first, at most one pending write per
// item key. Holds no state of its own: every operation reads and writes the stored list afresh, so
// any number of SyncOutbox values over one store agree. Core thread only.

#include "base/clock.hpp"
#include "base/json.hpp"

#include <boost/asio/awaitable.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace wt {

class LocalStore;

struct OutboxEntry {
    std::string key;     // "settings", "work:<date key>", "wish-create:<client id>", ...
    double revision = 0; // ms of the change, above the revision of the item's previous pending write
    Json payload;        // what is to be sent

    bool operator==(const OutboxEntry&) const = default;
};

Json toJson(const OutboxEntry& entry);

class SyncOutbox {
  public:
    // Answers whether the service took the entry; throwing counts as a refusal.
    using Send = std::function<boost::asio::awaitable<bool>(const OutboxEntry&)>;

    SyncOutbox(LocalStore& store, const Clock& clock, std::string ownerId);

    // The stored key of this owner's list.
    std::string storageKey() const;

    // The stored list; empty when nothing is stored or the value is not a list. Elements that are
    // not entries read with an empty key, revision 0 and a null payload.
    std::vector<OutboxEntry> entries() const;

    // Queues a write at the end, replacing a pending write of the same key. Throws StoreWriteError
    // when the store refuses; the list then stays as it was.
    OutboxEntry put(std::string_view key, Json payload);

    // After the service took the write `revision` of `key` and answered `newBase`: every other
    // pending write of that key whose payload is a record is based on `newBase` from now on.
    void advanceBase(std::string_view key, double revision, const Json& newBase);
    void advanceSettingsBase(double revision, const Json& newBase);

    // One pass: sends a copy of the list in order until a send refuses. A sent entry is removed by
    // key and revision, so a newer write of the same item queued meanwhile stays; entries queued
    // during the pass wait for the next one. A store failure while removing a sent entry ends the
    // pass with StoreWriteError; the entry then stays and is sent again by a later pass. The
    // outbox's store must outlive the pass; the SyncOutbox value itself need not.
    boost::asio::awaitable<void> flush(Send send) const;

  private:
    Json storedList() const;

    LocalStore* m_store;
    const Clock* m_clock;
    std::string m_ownerId;
};

} // namespace wt
