#pragma once
// The cloud sync: the hand-off that queues every settings, work-day and wish change in the owner's
// outbox and pushes it, one pass per owner at a time, adopting the service's copy when it answers
// that its own is newer; and the sign-in merge that brings the account's cloud data in. Every step
// re-reads the store and gives up when the owner changed while it waited. Whatever it writes into
// the live records it publishes through the attached AppState. Core thread only.

#include "account/owned_tasks.hpp"
#include "account/service_client.hpp"
#include "base/clock.hpp"
#include "base/observable.hpp"
#include "base/single_flight.hpp"
#include "store/cloud_handoff.hpp"
#include "store/sync_outbox.hpp"

#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace wt {

class AppState;
class LocalStore;

inline constexpr const char* syncedStatus = "已按最新修改同步";
inline constexpr const char* pendingStatus = "本机修改已保留，等待同步";
inline constexpr const char* pendingSyncMessage = "已保存在本机，等待同步";
inline constexpr std::chrono::milliseconds periodicFlushInterval{30000};

// What a queueing operation or a pull answers: ok (with data for a pull or a wish creation), or
// not ok because nobody owns the records, or with an error.
struct SyncResult {
    bool ok = false;
    bool signedOut = false;
    std::optional<ServiceError> error;
    Json data;
};

// The owner of the live records: `data_owner_uid` as text, empty for the guest.
std::string currentOwner(const LocalStore& store);

class CloudSync final : public CloudHandoff {
  public:
    CloudSync(boost::asio::any_io_executor executor, LocalStore& store, const Clock& clock,
              ServiceClient& client);
    CloudSync(const CloudSync&) = delete;
    CloudSync& operator=(const CloudSync&) = delete;

    // The state that publishes what the sync writes; attached once, right after it is made.
    void attach(AppState& state) { m_state = &state; }

    Observable<std::string>& syncStatus() { return m_syncStatus; }
    Observable<double>& wishSyncVersion() { return m_wishSyncVersion; }

    // The actions' hand-off: the write is queued and pushed in the background.
    void queueSettings(const SalaryParams& params) override;
    void queueWorkDay(const std::string& dateKey, double minutes,
                      const std::optional<BillingSnapshot>& billing) override;
    void queueWishCreate(const std::string& name, double price, const std::string& clientId) override;
    void queueWishUpdate(const Json& id, const Json& patch) override;
    void queueWishDelete(const Json& id) override;

    boost::asio::awaitable<SyncResult> queueSettingsRecord(Json settings);
    boost::asio::awaitable<SyncResult> queueWorkDayRecord(std::string date, Json minutes, Json billing);
    boost::asio::awaitable<SyncResult> queueWrite(std::string key, Json payload);

    // One push pass for the current owner; joins a pass already under way for that owner.
    boost::asio::awaitable<void> flushOutbox();
    // Starts a pass in the background (the periodic timer, the network coming back).
    void requestFlush();
    // Flushes every `interval` until the object ends.
    void startPeriodicFlush(std::chrono::milliseconds interval = periodicFlushInterval);

    boost::asio::awaitable<SyncResult> pullSettings();
    boost::asio::awaitable<SyncResult> pullWorkLog(int year, int month);
    boost::asio::awaitable<SyncResult> pullWishes();
    // True when all three pulls succeeded.
    boost::asio::awaitable<bool> mergeAccount(std::string accountId);

    void clearSyncStatus() { m_syncStatus.set(std::string()); }

  private:
    // Queues the write for the owner; answers why it was not queued, or nothing when it was.
    std::optional<SyncResult> putWrite(const std::string& key, Json payload);
    Json settingsPayload(Json settings) const;
    Json workDayPayload(const std::string& date, Json minutes, Json billing) const;
    boost::asio::awaitable<Result<Delivery>> pushEntry(std::string owner, OutboxEntry entry);
    bool applyWriteResponse(const std::string& owner, const OutboxEntry& sent, const ServiceResult& answer);
    // Writes the stamps the pass's delivered work days received into the work log, in one write.
    void writeDayStamps(const std::string& owner);
    // Removes the dates from the owner's `work_conflicts` list, when it holds any of them.
    void removeWorkConflicts(const std::string& owner, const std::set<std::string>& dates);
    bool hasPending(const std::string& owner, std::string_view key) const;
    bool hasNewer(const std::string& owner, const OutboxEntry& sent) const;
    std::string changeSnapshot() const;
    void publishCloudState();

    LocalStore& m_store;
    const Clock& m_clock;
    ServiceClient& m_client;
    AppState* m_state = nullptr;
    Observable<std::string> m_syncStatus;
    Observable<double> m_wishSyncVersion{0.0};
    std::map<std::string, std::unique_ptr<SingleFlight<void>>> m_passes;
    // What the service answered for each work day a pass delivered without replacing it, by owner
    // and date: written into the work log once when the pass ends, not once per day. A crash before
    // that leaves a day's stored revision behind the service's; its next write then carries the
    // older base, and the service's newer-change rule still decides.
    struct DayStamp {
        std::optional<Json> revision;
        std::optional<double> modifiedAt; // only when no newer change of the day was queued
    };
    std::map<std::string, std::map<std::string, DayStamp>> m_dayStamps;
    OwnedTasks m_tasks; // last: its tasks reach the members above until it cancels them
};

} // namespace wt
