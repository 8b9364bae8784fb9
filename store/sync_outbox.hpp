#pragma once
// The queue of writes waiting for the account service, one list per owner (`guest` for the empty
// owner), oldest first, at most one pending write per item key. The list is stored as one row per
// write in the local store's `outbox` table, so queueing, sending or rebasing one write costs the
// same however long the list is. Holds no state of its own: every operation reads and writes the
// stored rows afresh, so any number of SyncOutbox values over one store agree. Core thread only.

#include "base/clock.hpp"
#include "base/json.hpp"
#include "base/result.hpp"

#include <boost/asio/awaitable.hpp>

#include <functional>
#include <optional>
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

// The service took a sent write. When it kept its own copy of the item because that copy is newer,
// the copy comes along, as the service answered it.
struct Delivery {
    std::optional<Json> newerCopy;
};

// A write the service took while keeping its own newer copy of the item.
struct NewerCopy {
    OutboxEntry sent;
    Json copy;
};

// What one pass did.
struct FlushReport {
    std::vector<NewerCopy> newerCopies; // in the order the writes were taken
    std::optional<Error> stoppedBy;     // the refusal or store failure that ended the pass early
};

class SyncOutbox {
  public:
    // Answers what became of the entry: taken (a Delivery, with the service's newer copy when it
    // kept one), or refused with a code that says why (unavailable, unauthenticated, ...). An
    // exception is a bug and ends the pass with it.
    using Send = std::function<boost::asio::awaitable<Result<Delivery>>(const OutboxEntry&)>;

    SyncOutbox(LocalStore& store, const Clock& clock, std::string ownerId);

    // The stored list, oldest first; empty when nothing is stored or it cannot be read. A payload
    // whose stored text cannot be decoded reads as null.
    std::vector<OutboxEntry> entries() const;
    // The pending write of `key`, if any.
    std::optional<OutboxEntry> find(std::string_view key) const;
    bool empty() const;

    // Queues a write at the end, replacing a pending write of the same key. A write the store
    // refuses answers its error; the list then stays as it was.
    Result<OutboxEntry> put(std::string_view key, Json payload);

    // After the service took the write `revision` of `key` and answered `newBase`: every other
    // pending write of that key whose payload is a record is based on `newBase` from now on.
    Result<Ok> advanceBase(std::string_view key, double revision, const Json& newBase);
    Result<Ok> advanceSettingsBase(double revision, const Json& newBase);

    // One pass: sends a copy of the list in order until a send refuses. A sent entry is removed by
    // key and revision, so a newer write of the same item queued meanwhile stays; entries queued
    // during the pass wait for the next one. A store failure while removing a sent entry ends the
    // pass too; the entry then stays and is sent again by a later pass. The report carries the
    // newer copies the service answered and what stopped the pass. The outbox's store must outlive
    // the pass; the SyncOutbox value itself need not.
    boost::asio::awaitable<FlushReport> flush(Send send) const;

  private:
    LocalStore* m_store;
    const Clock* m_clock;
    std::string m_ownerId;
};

// The stored list of an owner, as SyncOutbox::entries reads it, for a reader that queues nothing.
std::vector<OutboxEntry> outboxEntries(const LocalStore& store, std::string_view ownerId);
// Removes an owner's whole list (the account is deleted). Fails like a store write.
Result<Ok> removeOutbox(LocalStore& store, std::string_view ownerId);

} // namespace wt
