/*
 * Turns each local change into an outbox entry for the current owner and pushes the entries to the
 * service, and merges the account's cloud data on sign-in. Background actions go through putWrite
 * and requestFlush, while awaited writes go through queueWrite, which flushes and reports whether
 * the key is still pending. pushEntry sends one entry by its key prefix. applyWriteResponse then
 * either adopts the service's copy or records the day's stamp in m_dayStamps, and writeDayStamps
 * stores the stamps when the pass ends.
 */
#include "account/cloud_sync.hpp"

#include "store/account_archives.hpp"
#include "store/app_state.hpp"
#include "store/local_store.hpp"
#include "store/storage_keys.hpp"
#include "store/sync_outbox.hpp"

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <cstdio>
#include <set>

namespace wt {

namespace asio = boost::asio;
using namespace asio::experimental::awaitable_operators;

namespace {

std::string perAccount(std::string_view prefix, const std::string& owner) {
    return std::string(prefix) + owner;
}

// Answers null for a non-object record or an absent name, so callers can chain lookups and test
// is_null without type checks.
Json member(const Json& record, const char* name) {
    if (!record.is_object()) return nullptr;
    const auto found = record.find(name);
    return found == record.end() ? Json(nullptr) : *found;
}

SyncResult failedWith(const ServiceError& error) { return SyncResult{false, false, error, nullptr}; }
SyncResult signedOutResult() { return SyncResult{false, true, std::nullopt, nullptr}; }
SyncResult okWith(Json data) { return SyncResult{true, false, std::nullopt, std::move(data)}; }

// The id of a wish as outbox keys and paths write it: a number without fraction digits, or text.
std::string idText(const Json& id) {
    if (id.is_string()) return id.get<std::string>();
    if (id.is_number()) return formatNumber(id.get<double>());
    // Anything else, such as null or an object, falls back to its JSON text, so the key stays
    // deterministic.
    return toJsonText(id);
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

} // namespace

std::string currentOwner(const LocalStore& store) {
    const Json owner = store.get(storageKeys.dataOwner);
    // A missing or non-string owner counts as the guest, whom every queueing path treats as signed
    // out.
    return owner.is_string() ? owner.get<std::string>() : std::string();
}

CloudSync::CloudSync(asio::any_io_executor executor, LocalStore& store, const Clock& clock,
                     ServiceClient& client)
    : m_store(store), m_clock(clock), m_client(client), m_syncStatus(std::string()),
      m_tasks(std::move(executor)) {}

// The actions' writes are queued before the action returns, so a change is never only in memory;
// only the push runs in the background.
void CloudSync::queueSettings(const SalaryParams& params) {
    // putWrite answers nothing on success, so only a queued write starts a background flush; a
    // refusal is dropped here.
    if (!putWrite("settings", settingsPayload(toJson(params)))) requestFlush();
}

void CloudSync::queueWorkDay(const std::string& dateKey, double minutes,
                             const std::optional<BillingSnapshot>& billing) {
    if (!putWrite("work:" + dateKey,
                  workDayPayload(dateKey, minutes, billing ? toJson(*billing) : Json(nullptr))))
        requestFlush();
}

void CloudSync::queueWishCreate(const std::string& name, double price, const std::string& clientId) {
    Json payload{{"name", name}, {"price", price}, {"clientId", clientId}};
    // Creates are keyed by client id because the wish has no service id until the create is
    // answered.
    if (!putWrite("wish-create:" + clientId, std::move(payload))) requestFlush();
}

void CloudSync::queueWishUpdate(const Json& id, const Json& patch) {
    // The id may be the client id of a wish not yet created; pushEntry maps it through wishIds
    // when it sends the entry.
    if (!putWrite("wish-update:" + idText(id), Json{{"id", id}, {"patch", patch}})) requestFlush();
}

void CloudSync::queueWishDelete(const Json& id) {
    if (!putWrite("wish-delete:" + idText(id), Json{{"id", id}})) requestFlush();
}

Json CloudSync::settingsPayload(Json settings) const {
    const std::string owner = currentOwner(m_store);
    Json payload = Json::object();
    payload["settings"] = std::move(settings);
    Json base = nullptr;
    if (!owner.empty()) {
        // A pending settings entry's base wins over the stored revision, so successive edits
        // before a push all carry the base the first one was built on.
        if (const auto pending = SyncOutbox(m_store, m_clock, owner).find("settings"))
            base = member(pending->payload, "baseRevision");
        // Otherwise the last revision stored for this owner's settings is used; with neither, the
        // payload has no baseRevision.
        if (base.is_null()) base = m_store.get(perAccount(perAccountPrefixes.settingsRevision, owner));
    }
    if (!base.is_null()) payload["baseRevision"] = std::move(base);
    return payload;
}

Json CloudSync::workDayPayload(const std::string& date, Json minutes, Json billing) const {
    const std::string owner = currentOwner(m_store);
    const std::string key = "work:" + date;
    const Json local = member(m_store.get(storageKeys.workLog), date.c_str());
    // The modification time falls back to updatedAt, then to the current clock time, so the
    // payload always carries a number.
    Json modifiedAt = member(local, "modifiedAt");
    if (!modifiedAt.is_number()) modifiedAt = member(local, "updatedAt");
    if (!modifiedAt.is_number()) modifiedAt = static_cast<double>(m_clock.nowMs());
    Json base = nullptr;
    if (!owner.empty()) {
        if (const auto pending = SyncOutbox(m_store, m_clock, owner).find(key))
            base = member(pending->payload, "baseRevision");
        // A day delivered by the pass under way: its new revision is not in the work log yet.
        if (const auto stamps = m_dayStamps.find(owner); base.is_null() && stamps != m_dayStamps.end())
            if (const auto stamp = stamps->second.find(date);
                stamp != stamps->second.end() && stamp->second.revision)
                base = *stamp->second.revision;
    }
    // Base order: the pending entry, then a stamp from the pass under way, then the stored
    // revision, then the text none, so the service always receives a base.
    if (base.is_null()) base = member(local, "revision");
    if (base.is_null()) base = "none";
    Json payload = Json::object();
    payload["date"] = date;
    payload["minutes"] = std::move(minutes);
    payload["billing"] = std::move(billing);
    payload["modifiedAt"] = std::move(modifiedAt);
    payload["baseRevision"] = std::move(base);
    return payload;
}

asio::awaitable<SyncResult> CloudSync::queueSettingsRecord(Json settings) {
    std::string key = "settings";
    Json payload = settingsPayload(std::move(settings));
    co_return co_await queueWrite(std::move(key), std::move(payload));
}

asio::awaitable<SyncResult> CloudSync::queueWorkDayRecord(std::string date, Json minutes, Json billing) {
    std::string key = "work:" + date;
    Json payload = workDayPayload(date, std::move(minutes), std::move(billing));
    co_return co_await queueWrite(std::move(key), std::move(payload));
}

std::optional<SyncResult> CloudSync::putWrite(const std::string& key, Json payload) {
    const std::string owner = currentOwner(m_store);
    if (owner.empty()) return signedOutResult();
    auto queued = SyncOutbox(m_store, m_clock, owner).put(key, std::move(payload));
    // A failed put is reported with the pendingSync code and the outbox's own message.
    if (!queued) return failedWith(ServiceError{serviceCodes.pendingSync, queued.error().message});
    return std::nullopt;
}

asio::awaitable<SyncResult> CloudSync::queueWrite(std::string key, Json payload) {
    if (auto refused = putWrite(key, std::move(payload))) co_return *refused;
    const std::string owner = currentOwner(m_store);
    co_await flushOutbox();
    // If the key is still in the outbox after the flush, the write was not delivered or another
    // write of it was queued meanwhile. Either way, the caller is told the change waits locally.
    if (hasPending(owner, key))
        co_return failedWith(ServiceError{serviceCodes.pendingSync, pendingSyncMessage});
    co_return okWith(nullptr);
}

bool CloudSync::hasNewer(const std::string& owner, const OutboxEntry& sent) const {
    const auto pending = SyncOutbox(m_store, m_clock, owner).find(sent.key);
    // True when the key was queued again with a different revision while this entry was in flight.
    return pending && pending->revision != sent.revision;
}

bool CloudSync::hasPending(const std::string& owner, std::string_view key) const {
    return SyncOutbox(m_store, m_clock, owner).find(key).has_value();
}

asio::awaitable<void> CloudSync::flushOutbox() {
    const std::string owner = currentOwner(m_store);
    // Nothing is pushed for the guest or without a token; the entries stay queued.
    if (owner.empty() || !m_client.tokens().hasToken()) co_return;
    auto& pass = m_passes[owner];
    // Each owner gets its own SingleFlight on first use, so a pass for one owner never blocks
    // another owner's.
    if (!pass) pass = std::make_unique<SingleFlight<void>>(m_tasks.executor());
    // Named, not temporaries: g++ 12 mis-destroys lambda temporaries inside a co_await expression.
    SingleFlight<void>::Task task = [this, owner]() -> asio::awaitable<void> {
        const SyncOutbox outbox(m_store, m_clock, owner);
        SyncOutbox::Send send = [this, owner](const OutboxEntry& entry) { return pushEntry(owner, entry); };
        co_await outbox.flush(std::move(send));
        // Runs after the whole flush, so the revisions of days delivered in this pass are stored
        // before the pass counts as finished.
        writeDayStamps(owner);
    };
    co_await pass->run(std::move(task));
}

void CloudSync::requestFlush() {
    // The coroutine takes the pointer as a parameter rather than a capture. Parameters live in the
    // coroutine frame, whereas the lambda object is destroyed right after the call.
    m_tasks.spawn([](CloudSync* self) -> asio::awaitable<void> { co_await self->flushOutbox(); }(this),
                  "flushing the outbox");
}

void CloudSync::startPeriodicFlush(std::chrono::milliseconds interval) {
    m_tasks.spawn(
        [](CloudSync* self, std::chrono::milliseconds every) -> asio::awaitable<void> {
            // Each wait comes before its flush, so the first flush happens one interval after
            // start.
            asio::steady_timer timer(co_await asio::this_coro::executor);
            for (;;) {
                timer.expires_after(every);
                co_await timer.async_wait(asio::use_awaitable);
                // The flush is awaited before the timer is rearmed, so these passes never overlap
                // and a slow pass stretches the period.
                co_await self->flushOutbox();
            }
        }(this, interval),
        "the periodic flush");
}

asio::awaitable<Result<Delivery>> CloudSync::pushEntry(std::string owner, OutboxEntry entry) {
    const auto refused = [](const char* why) {
        return Result<Delivery>(failure(ErrorCode::unavailable, why));
    };
    // Checked here and again after the request, because the owner may sign out or switch while an
    // answer is awaited.
    if (!m_client.tokens().hasToken() || currentOwner(m_store) != owner)
        co_return refused("signed out or switched");

    const Json& payload = entry.payload;
    const std::string wishIdsKey = perAccount(perAccountPrefixes.wishIds, owner);
    ServiceResult answer;
    if (startsWith(entry.key, "wish-create:")) {
        // Without a clientId member, the client id is the key after its 12-character wish-create:
        // prefix.
        const std::string clientId = member(payload, "clientId").is_string()
                                         ? member(payload, "clientId").get<std::string>()
                                         : entry.key.substr(12);
        Json name = member(payload, "name");
        Json price = member(payload, "price");
        answer = co_await m_client.addWish(std::move(name), std::move(price), clientId);
        const Json id = member(answer.data, "id");
        // The service id is recorded only for a successful answer with an id and an unchanged
        // owner. Wishlist entries still holding the client id are then renamed in place.
        if (answer.ok() && !id.is_null() && currentOwner(m_store) == owner) {
            Json ids = m_store.get(wishIdsKey);
            if (!ids.is_object()) ids = Json::object();
            ids[clientId] = id;
            (void)m_store.set(wishIdsKey, std::move(ids));
            Json wishes = m_store.get(storageKeys.wishlist);
            if (wishes.is_array()) {
                for (auto& wish : wishes)
                    if (wish.is_object() && wish.contains("id") && idText(wish["id"]) == clientId)
                        wish["id"] = id;
                (void)m_store.set(storageKeys.wishlist, std::move(wishes));
            }
        }
    } else if (startsWith(entry.key, "wish-update:") || startsWith(entry.key, "wish-delete:")) {
        const Json id = member(payload, "id");
        // A numeric id is taken as a service id. Any other id is looked up in wishIds by its text,
        // and a create not yet answered leaves it null.
        Json serviceId = id.is_number() ? id : member(m_store.get(wishIdsKey), idText(id).c_str());
        if (serviceId.is_null()) co_return refused("the wish has no service id yet");
        std::string serviceIdText = idText(serviceId);
        Json patch = member(payload, "patch");
        if (startsWith(entry.key, "wish-delete:"))
            answer = co_await m_client.removeWish(std::move(serviceIdText));
        else
            answer = co_await m_client.updateWish(std::move(serviceIdText), std::move(patch));
        // A not-found answer is treated as success, so updating or deleting a wish already gone on
        // the service counts as delivered.
        if (answer.hasCode(serviceCodes.notFound)) answer = ServiceResult{};
    } else if (entry.key == "settings") {
        // A payload without a settings member is sent whole as the settings.
        Json settings = payload.is_object() && payload.contains("settings") ? payload["settings"] : payload;
        Json base = member(payload, "baseRevision");
        const Json modified = member(payload, "modifiedAt");
        // Without a numeric modifiedAt, the entry's revision is sent as the modification time.
        const double modifiedAt = modified.is_number() ? modified.get<double>() : entry.revision;
        answer = co_await m_client.saveSettings(std::move(settings), std::move(base), modifiedAt);
    } else if (startsWith(entry.key, "work:")) {
        const Json modified = member(payload, "modifiedAt");
        const Json dateMember = member(payload, "date");
        // Without a date member, the date is the key after its 5-character work: prefix.
        std::string date = dateMember.is_string() ? dateMember.get<std::string>() : entry.key.substr(5);
        Json minutes = member(payload, "minutes");
        Json billing = member(payload, "billing");
        Json base = member(payload, "baseRevision");
        const double modifiedAt = modified.is_number() ? modified.get<double>() : entry.revision;
        answer = co_await m_client.saveWorkLog(std::move(date), std::move(minutes), std::move(billing),
                                               std::move(base), modifiedAt);
    } else {
        co_return refused("unknown outbox entry");
    }

    // An owner switch during the request discards the answer without touching the store or the
    // status.
    if (currentOwner(m_store) != owner) co_return refused("the owner changed");
    if (answer.ok()) {
        if (applyWriteResponse(owner, entry, answer)) publishCloudState();
        // A newer queued write of the same day was built on the old base. advanceBase is handed
        // the sent revision and the service's new one for that key.
        if (startsWith(entry.key, "work:") && answer.revision && hasNewer(owner, entry))
            (void)SyncOutbox(m_store, m_clock, owner)
                .advanceBase(entry.key, entry.revision, *answer.revision);
    }
    // The status reflects only the last answered entry, so a pass that ends on a failure shows
    // pending even after earlier successes.
    m_syncStatus.set(answer.ok() ? syncedStatus : pendingStatus);
    if (!answer.ok()) co_return Result<Delivery>(Unexpected{toError(*answer.error)});
    if (entry.key == "settings" && answer.revision) {
        (void)m_store.set(perAccount(perAccountPrefixes.settingsRevision, owner), *answer.revision);
        // A settings edit queued during the request gets the same base advance as work days.
        if (hasNewer(owner, entry))
            (void)SyncOutbox(m_store, m_clock, owner).advanceSettingsBase(entry.revision, *answer.revision);
    }
    // Each delivered wish change bumps the counter that the wishlist page follows.
    if (startsWith(entry.key, "wish-")) m_wishSyncVersion.set(m_wishSyncVersion.get() + 1);
    co_return Delivery{};
}

bool CloudSync::applyWriteResponse(const std::string& owner, const OutboxEntry& sent,
                                   const ServiceResult& answer) {
    if (currentOwner(m_store) != owner) return false;
    const auto pending = SyncOutbox(m_store, m_clock, owner).find(sent.key);
    // latest means the outbox still holds exactly what was sent, and notApplied means the service
    // answered applied == false. The service's data replaces the live record only when both hold.
    const bool latest = pending && pending->revision == sent.revision;
    const bool notApplied = answer.applied == false;
    if (sent.key == "settings") {
        if (answer.revision)
            (void)m_store.set(perAccount(perAccountPrefixes.settingsRevision, owner), *answer.revision);
        // When the service applied the write, or a newer edit is pending, the local settings stay
        // as they are.
        if (!latest || !notApplied) return false;
        // A null copy from the service removes the local salary params instead of storing null.
        if (answer.data.is_null())
            (void)m_store.remove(storageKeys.salaryParams);
        else
            (void)m_store.set(storageKeys.salaryParams, answer.data);
        return true;
    }
    if (!startsWith(sent.key, "work:")) return false;
    const std::string date = sent.key.substr(5);
    // Days that are not adopted only record the service's stamp, for writeDayStamps to store at
    // the end of the pass.
    if (!(latest && notApplied && !answer.data.is_null())) {
        auto& stamp = m_dayStamps[owner][date];
        stamp.revision = answer.revision;
        stamp.modifiedAt = latest ? answer.modifiedAt : std::nullopt;
        return false;
    }
    Json log = m_store.getForUpdate(storageKeys.workLog);
    if (!log.is_object()) log = Json::object();
    Json entry = Json::object();
    // updatedAt takes the service's modification time when it has one, else the current time.
    entry["updatedAt"] = answer.modifiedAt ? *answer.modifiedAt : static_cast<double>(m_clock.nowMs());
    entry["minutes"] = member(answer.data, "minutes");
    entry["billing"] = member(answer.data, "billing");
    entry["revision"] = answer.revision.value_or(nullptr);
    entry["modifiedAt"] = answer.modifiedAt ? Json(*answer.modifiedAt) : Json(nullptr);
    log[date] = std::move(entry);
    (void)m_store.set(storageKeys.workLog, std::move(log));
    // The day's stamp is dropped so that writeDayStamps does not later overwrite the adopted
    // record.
    m_dayStamps[owner].erase(date);
    std::set<std::string> dates{date};
    // An adopted day is no longer in conflict, so it leaves the conflicts list.
    removeWorkConflicts(owner, dates);
    return true;
}

void CloudSync::writeDayStamps(const std::string& owner) {
    const auto found = m_dayStamps.find(owner);
    if (found == m_dayStamps.end()) return;
    // The stamps are moved out and erased before any store write, so the next pass starts with
    // none, even when the owner has changed.
    const std::map<std::string, DayStamp> stamps = std::move(found->second);
    m_dayStamps.erase(found);
    if (stamps.empty() || currentOwner(m_store) != owner) return;
    Json log = m_store.getForUpdate(storageKeys.workLog);
    if (!log.is_object()) log = Json::object();
    const SyncOutbox outbox(m_store, m_clock, owner);
    std::set<std::string> dates;
    for (const auto& [date, stamp] : stamps) {
        dates.insert(date);
        const auto day = log.find(date);
        // A day that was removed locally meanwhile gets no stamp back.
        if (day == log.end() || !day->is_object()) continue;
        if (stamp.revision) (*day)["revision"] = *stamp.revision;
        // A change of the day queued since the answer keeps its own modification time.
        if (stamp.modifiedAt && !outbox.find("work:" + date)) (*day)["modifiedAt"] = *stamp.modifiedAt;
    }
    (void)m_store.set(storageKeys.workLog, std::move(log));
    // Every stamped date leaves the conflicts list, including a day skipped because it is no
    // longer in the log.
    removeWorkConflicts(owner, dates);
}

void CloudSync::removeWorkConflicts(const std::string& owner, const std::set<std::string>& dates) {
    const std::string conflictsKey = perAccount(perAccountPrefixes.workConflicts, owner);
    const Json conflicts = m_store.get(conflictsKey);
    if (!conflicts.is_array()) return;
    Json kept = Json::array();
    for (const auto& item : conflicts)
        if (!(item.is_string() && dates.contains(item.get<std::string>()))) kept.push_back(item);
    // The list is rewritten only when something was removed.
    if (kept.size() != conflicts.size()) (void)m_store.set(conflictsKey, std::move(kept));
}

void CloudSync::publishCloudState() {
    if (!m_state) return;
    m_state->publishStoredParams();
    m_state->publishStoredWorkLog();
}

asio::awaitable<SyncResult> CloudSync::pullSettings() {
    if (!m_client.tokens().hasToken()) co_return signedOutResult();
    const std::string owner = currentOwner(m_store);
    // The params are compared as JSON text before and after the request, so a local edit meanwhile
    // fails the pull with localChanged instead of returning older data.
    const std::string before = toJsonText(m_store.get(storageKeys.salaryParams));
    ServiceResult answer = co_await m_client.getSettings();
    if (toJsonText(m_store.get(storageKeys.salaryParams)) != before)
        co_return failedWith(ServiceError{serviceCodes.localChanged, "本机设置已更新"});
    if (currentOwner(m_store) != owner)
        co_return failedWith(ServiceError{serviceCodes.staleSession, "账号已切换"});
    if (!answer.ok()) co_return failedWith(*answer.error);
    if (answer.revision)
        (void)m_store.set(perAccount(perAccountPrefixes.settingsRevision, owner), *answer.revision);
    co_return okWith(std::move(answer.data));
}

asio::awaitable<SyncResult> CloudSync::pullWorkLog(int year, int month) {
    if (!m_client.tokens().hasToken()) co_return signedOutResult();
    ServiceResult answer = co_await m_client.getWorkLog(year, month);
    if (!answer.ok()) co_return failedWith(*answer.error);
    // A null body for the month becomes an empty object, so callers can iterate without a null
    // check.
    co_return okWith(answer.data.is_null() ? Json::object() : std::move(answer.data));
}

asio::awaitable<SyncResult> CloudSync::pullWishes() {
    if (!m_client.tokens().hasToken()) co_return signedOutResult();
    ServiceResult answer = co_await m_client.getWishes();
    if (!answer.ok()) co_return failedWith(*answer.error);
    co_return okWith(answer.data.is_null() ? Json::array() : std::move(answer.data));
}

// revision and modifiedAt are stripped from each day so that stamps written by a flush do not
// count as a local change; the owner, params, the rest of the log and the wishlist do.
std::string CloudSync::changeSnapshot() const {
    Json log = m_store.get(storageKeys.workLog);
    if (log.is_object())
        for (auto& [date, entry] : log.items())
            if (entry.is_object()) {
                entry.erase("revision");
                entry.erase("modifiedAt");
            }
    return toJsonText(Json::array({m_store.get(storageKeys.dataOwner), m_store.get(storageKeys.salaryParams),
                                   log, m_store.get(storageKeys.wishlist)}));
}

asio::awaitable<bool> CloudSync::mergeAccount(std::string uid) {
    if (!m_client.tokens().hasToken() || uid.empty()) co_return false;
    const std::string previous = currentOwner(m_store);
    // A different previous owner means the local work log belongs to another account, and its days
    // are then not uploaded below.
    const bool fromOther = !previous.empty() && previous != uid;
    if (auto switched = switchOwner(m_store, uid); !switched) co_return false;
    // Pending writes are pushed first. If any remain, the merge stops instead of overwriting
    // unsynced changes with cloud copies.
    co_await flushOutbox();
    const auto outboxEmpty = [&] { return SyncOutbox(m_store, m_clock, uid).empty(); };
    if (currentOwner(m_store) != uid || !outboxEmpty()) co_return false;

    const LocalDateTime now = m_clock.localNow();
    const int year = now.year;
    const int month = now.month;
    std::string snapshot = changeSnapshot();
    // The three pulls run concurrently, and the && operator waits for all of them and yields their
    // results as a tuple in order.
    auto [settings, workLog, wishes] = co_await (pullSettings() && pullWorkLog(year, month) && pullWishes());
    const auto overtaken = [&] {
        return currentOwner(m_store) != uid || changeSnapshot() != snapshot || !outboxEmpty();
    };
    // An owner switch, a local edit or a queued write during the pulls abandons the merge, since
    // the pulled data may be stale.
    if (overtaken()) co_return false;

    Json local = m_store.get(storageKeys.workLog);
    if (!local.is_object()) local = Json::object();
    // Cloud settings replace local ones only when they are a non-empty object or array. The
    // snapshot is then retaken so this write is not mistaken for an outside edit.
    if (settings.ok && (settings.data.is_object() || settings.data.is_array()) && !settings.data.empty()) {
        (void)m_store.set(storageKeys.salaryParams, settings.data);
        snapshot = changeSnapshot();
    }
    if (workLog.ok) {
        const Json cloud = workLog.data.is_object() ? workLog.data : Json::object();
        Json merged = local;
        // Cloud days win over local ones with the same date.
        for (const auto& [date, entry] : cloud.items()) merged[date] = entry;
        if (!fromOther) {
            char prefix[16];
            // Builds the current month as a zero-padded year-month prefix, so that local days of
            // this month missing from the cloud are uploaded.
            std::snprintf(prefix, sizeof prefix, "%04d-%02d-", year, month);
            for (const auto& [date, entry] : local.items()) {
                if (!startsWith(date, prefix) || cloud.contains(date)) continue;
                // Checked before and after each upload, since every await lets a switch or an edit
                // change the records.
                if (currentOwner(m_store) != uid || changeSnapshot() != snapshot) co_return false;
                const Json stored = member(entry, "minutes");
                // A non-numeric minutes value is uploaded as 0.
                Json minutes = stored.is_number() ? stored : Json(0);
                Json billing = member(entry, "billing");
                std::string day = date;
                co_await queueWorkDayRecord(std::move(day), std::move(minutes), std::move(billing));
                if (currentOwner(m_store) != uid || changeSnapshot() != snapshot) co_return false;
                const Json revision =
                    member(member(m_store.get(storageKeys.workLog), date.c_str()), "revision");
                // The revision that the upload stored is copied into the merged log, which was
                // built from the local log before the upload.
                if (!revision.is_null() && merged[date].is_object()) merged[date]["revision"] = revision;
            }
        }
        if (changeSnapshot() != snapshot || !outboxEmpty()) co_return false;
        (void)m_store.set(storageKeys.workLog, std::move(merged));
        // The work-log write itself changes the snapshot, so the snapshot is retaken before the
        // wishes step.
        snapshot = changeSnapshot();
    }
    if (wishes.ok) {
        // Wishes are replaced wholesale, and only when nothing is pending, so no queued wish
        // change is lost.
        if (changeSnapshot() != snapshot || !outboxEmpty()) co_return false;
        (void)m_store.set(storageKeys.wishlist, wishes.data.is_array() ? wishes.data : Json::array());
        // The wishlist page follows this counter; it has no other way to learn the list was replaced.
        m_wishSyncVersion.set(m_wishSyncVersion.get() + 1);
    }
    // Each replacement above stands on its own, so a false result can still leave some data
    // merged.
    co_return settings.ok&& workLog.ok&& wishes.ok;
}

} // namespace wt
