/*
 * Keeps each owner's queue of pending service writes as rows of the `outbox` table, reached
 * through the local store's database connection. Reads go through readRows, which binds the
 * owner's name and answers either the whole list in position order or one key's row. put writes a
 * key's row with INSERT OR REPLACE and a revision above the previous one, and advanceBase rewrites
 * the `baseRevision` of a pending payload. flush hands flushPass a snapshot of the rows, which it
 * sends one at a time, deleting each taken row by owner, key and revision.
 */
#include "store/sync_outbox.hpp"

#include "sql/database.hpp"
#include "store/local_store.hpp"

#include <algorithm>
#include <utility>

namespace wt {

namespace {

// The owner's name in the table: the account id, or `guest`.
std::string ownerName(std::string_view ownerId) { return ownerId.empty() ? "guest" : std::string(ownerId); }

// Columns are read by index, in the order every SELECT here names them: key, revision, payload. A
// payload whose text does not parse becomes null instead of dropping the row.
OutboxEntry entryOfRow(const sql::Statement& row) {
    auto payload = parseJson(row.columnText(2));
    return OutboxEntry{row.columnText(0), row.columnDouble(1), payload ? std::move(*payload) : Json(nullptr)};
}

// The rows of `owner`, oldest first; `key`, when given, selects that item's row only.
std::vector<OutboxEntry> readRows(const LocalStore& store, std::string_view ownerId,
                                  std::optional<std::string_view> key = std::nullopt) {
    std::vector<OutboxEntry> result;
    auto statement = store.database().prepare(
        key ? "SELECT key, revision, payload FROM outbox WHERE owner = ?1 AND key = ?2"
            : "SELECT key, revision, payload FROM outbox WHERE owner = ?1 ORDER BY position");
    // A statement that cannot be prepared reads as an empty list, not as an error.
    if (!statement) return result;
    statement->bindText(1, ownerName(ownerId));
    if (key) statement->bindText(2, *key);
    // The loop ends at the last row or at the first failed step, keeping the rows read before it.
    for (auto row = statement->step(); row && *row; row = statement->step())
        result.push_back(entryOfRow(*statement));
    return result;
}

// Matching the revision too leaves a newer write of the same key alone: with the sent revision
// 1000 and a put meanwhile at 1500, no row holds 1000 any more and nothing is deleted.
Result<Ok> removeRow(LocalStore& store, std::string_view ownerId, const OutboxEntry& entry) {
    auto statement =
        TRY(store.database().prepare("DELETE FROM outbox WHERE owner = ?1 AND key = ?2 AND revision = ?3"));
    statement.bindText(1, ownerName(ownerId));
    statement.bindText(2, entry.key);
    statement.bindDouble(3, entry.revision);
    return statement.run();
}

// A pass copies what it needs, so it does not depend on the SyncOutbox that started it.
boost::asio::awaitable<FlushReport> flushPass(std::string ownerId, SyncOutbox::Send send, LocalStore& store) {
    FlushReport report;
    // Read once, so rows queued while sends are awaited wait for the next pass.
    const std::vector<OutboxEntry> pass = outboxEntries(store, ownerId);
    for (const OutboxEntry& entry : pass) {
        Result<Delivery> delivery = co_await send(entry);
        if (!delivery) {
            report.stoppedBy = std::move(delivery).error();
            co_return report;
        }
        // Recorded before the removal, so the report keeps the newer copy even when removing the
        // row then fails.
        if (delivery->newerCopy) report.newerCopies.push_back({entry, std::move(*delivery->newerCopy)});
        if (auto removed = removeRow(store, ownerId, entry); !removed) {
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

std::vector<OutboxEntry> outboxEntries(const LocalStore& store, std::string_view ownerId) {
    return readRows(store, ownerId);
}

Result<Ok> removeOutbox(LocalStore& store, std::string_view ownerId) {
    auto statement = TRY(store.database().prepare("DELETE FROM outbox WHERE owner = ?1"));
    statement.bindText(1, ownerName(ownerId));
    return statement.run();
}

SyncOutbox::SyncOutbox(LocalStore& store, const Clock& clock, std::string ownerId)
    : m_store(&store), m_clock(&clock), m_ownerId(std::move(ownerId)) {}

std::vector<OutboxEntry> SyncOutbox::entries() const { return readRows(*m_store, m_ownerId); }

std::optional<OutboxEntry> SyncOutbox::find(std::string_view key) const {
    auto rows = readRows(*m_store, m_ownerId, key);
    if (rows.empty()) return std::nullopt;
    return std::move(rows.front());
}

bool SyncOutbox::empty() const {
    auto statement = m_store->database().prepare("SELECT 1 FROM outbox WHERE owner = ?1 LIMIT 1");
    // A failed prepare or step reads as empty.
    if (!statement) return true;
    statement->bindText(1, ownerName(m_ownerId));
    const auto row = statement->step();
    return !(row && *row);
}

Result<OutboxEntry> SyncOutbox::put(std::string_view key, Json payload) {
    const auto previous = find(key);
    // The clock's time, but never at or below the pending write's revision: previous 5000 with the
    // clock at 4000 gives 5001; a key with no pending write at clock 7000 gives 7000. Distinct
    // revisions are what let removeRow and advanceBase tell writes apart.
    const double floor = previous ? previous->revision + 1 : 1;
    OutboxEntry entry{std::string(key), std::max(static_cast<double>(m_clock->nowMs()), floor),
                      std::move(payload)};
    // The replaced row goes and the new one takes the next position: a replaced write moves to the
    // end of the queue.
    auto statement = TRY(m_store->database().prepare(
        "INSERT OR REPLACE INTO outbox (owner, key, revision, payload) VALUES (?1, ?2, ?3, ?4)"));
    statement.bindText(1, ownerName(m_ownerId));
    statement.bindText(2, entry.key);
    statement.bindDouble(3, entry.revision);
    statement.bindText(4, toJsonText(entry.payload));
    TRY(statement.run());
    return entry;
}

Result<Ok> SyncOutbox::advanceBase(std::string_view key, double revision, const Json& newBase) {
    auto pending = find(key);
    // Nothing to rebase when no write is pending, when the pending one is the very write taken
    // (same revision), or when its payload is not a record.
    if (!pending || pending->revision == revision || !pending->payload.is_object()) return Ok{};
    pending->payload["baseRevision"] = newBase;
    auto statement = TRY(m_store->database().prepare(
        "UPDATE outbox SET payload = ?4 WHERE owner = ?1 AND key = ?2 AND revision = ?3"));
    statement.bindText(1, ownerName(m_ownerId));
    statement.bindText(2, pending->key);
    statement.bindDouble(3, pending->revision);
    statement.bindText(4, toJsonText(pending->payload));
    return statement.run();
}

Result<Ok> SyncOutbox::advanceSettingsBase(double revision, const Json& newBase) {
    return advanceBase("settings", revision, newBase);
}

// The owner id and send are copied into the coroutine; the store is held by reference, so it must
// outlive the pass.
boost::asio::awaitable<FlushReport> SyncOutbox::flush(Send send) const {
    return flushPass(m_ownerId, std::move(send), *m_store);
}

} // namespace wt
