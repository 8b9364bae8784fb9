/*
 * Implements the AppState actions. Each one writes through the SalaryStore first, and a refused
 * write returns through TRY before anything is published or queued. Only after that does it set
 * the matching Observable or publish a work-day change, and the settings and work-day actions then
 * queue the cloud hand-off. The held work log is updated before each day is published, so
 * followers that read it agree with what they hear. The theme is the one value here that is
 * written by a subscription rather than by an action.
 */
#include "store/app_state.hpp"

#include "engine/date_key.hpp"
#include "engine/number_coercion.hpp"
#include "store/cloud_handoff.hpp"
#include "store/local_store.hpp"
#include "store/storage_keys.hpp"

#include <vector>

namespace wt {

AppState::AppState(LocalStore& store, const Clock& clock, CloudHandoff& cloud)
    : m_store(store), m_clock(clock), m_cloud(cloud), m_salaryStore(store, clock),
      m_params(m_salaryStore.getParams()), m_fishing(m_salaryStore.getFishingState()),
      m_isDark(store.get(storageKeys.themeMode) == "dark"), m_workLog(m_salaryStore.getWorkLog()) {
    // The subscription is held in m_themeWriter, which is declared after m_isDark, so it is
    // destroyed before the Observable it follows.
    m_themeWriter = m_isDark.subscribe([this](const bool& dark) {
        // The theme is only a preference: when the store refuses it, the window still switches and
        // the start-up must not fail over it.
        (void)m_store.set(storageKeys.themeMode, dark ? "dark" : "light");
    });
}

// Shared by both applyParams overloads, since saveParams accepts a struct or a raw JSON record.
// What is published and queued is the value the store answered, not the input. A refusal without a
// message gets invalidParamsMessage, so the user always sees some text.
template <typename Record> Result<SalaryParams> AppState::applyParamsRecord(const Record& record) {
    auto saved = m_salaryStore.saveParams(record);
    if (!saved) {
        Error error = std::move(saved).error();
        if (error.message.empty()) error.message = invalidParamsMessage;
        return Unexpected{std::move(error)};
    }
    m_params.set(*saved);
    m_cloud.queueSettings(*saved);
    return saved;
}

Result<SalaryParams> AppState::applyParams(const SalaryParams& params) { return applyParamsRecord(params); }

Result<SalaryParams> AppState::applyParams(const Json& record) { return applyParamsRecord(record); }

Result<SalaryParams> AppState::applyDefaultParams() {
    SalaryParams defaults = TRY(m_salaryStore.resetParams());
    m_params.set(defaults);
    m_cloud.queueSettings(defaults);
    return defaults;
}

Result<FishingState> AppState::applyFishing(bool isFishing) {
    FishingState state = TRY(m_salaryStore.setFishing(isFishing));
    m_fishing.set(state);
    return state;
}

// The held log changes before the notification, so a follower that calls workLog() while handling
// it already sees the new entry.
void AppState::publishWorkDay(const std::string& date, const WorkLogEntry& entry) {
    m_workLog.insert_or_assign(date, entry);
    m_workDayChanges.publish({date, entry});
}

// The cloud receives the minutes and billing of the entry the store answered, which may differ
// from the minutes asked for.
Result<WorkLogEntry> AppState::applyWorkLog(CivilDate date, double minutes, WorkLogSource source) {
    WorkLogEntry entry = TRY(m_salaryStore.setWorkLogOfDate(date, minutes, source));
    const std::string day = dateKey(date);
    publishWorkDay(day, entry);
    m_cloud.queueWorkDay(day, entry.minutes, entry.billing);
    return entry;
}

// The date key comes from the same clock reading that was passed to the store, so both agree even
// if the call runs across midnight.
Result<WorkLogEntry> AppState::resumeAutomaticToday() {
    const std::int64_t now = m_clock.nowMs();
    WorkLogEntry entry = TRY(m_salaryStore.resumeAutomaticWork(now));
    const std::string day = dateKey(localDateTime(now).date());
    publishWorkDay(day, entry);
    m_cloud.queueWorkDay(day, entry.minutes, entry.billing);
    return entry;
}

// m_lastRecorded changes only after a successful write, so a failed write is retried at the next
// call. Example: 90.4 worked minutes round to 90 and are written; a later 90.3 also gives 90 and
// returns early; 90.5 gives 91 and writes again.
Result<Ok> AppState::recordWorkedTime(CivilDate today, const DayProgress& progress) {
    if (progress.state != DayState::working && progress.state != DayState::after) return Ok{};
    // Written as !(x > 0) so that NaN is rejected as well, which a plain x <= 0 test would let
    // through.
    if (!(progress.workedMinutes > 0)) return Ok{};
    std::pair<std::string, double> sample{dateKey(today), roundHalfUp(progress.workedMinutes)};
    if (m_lastRecorded == sample) return Ok{};
    TRY(applyWorkLog(today, sample.second, WorkLogSource::automatic));
    m_lastRecorded = std::move(sample);
    return Ok{};
}

void AppState::publishStoredParams() { m_params.set(m_salaryStore.getParams()); }

// Days that are held but no longer stored are published as removed (nullopt). Stored days that are
// new, or whose JSON text differs from the held entry, are published with their entry. Days that
// are unchanged are not published.
void AppState::publishStoredWorkLog() {
    WorkLog stored = m_salaryStore.getWorkLog();
    std::vector<WorkDayChange> changes;
    for (const auto& [date, entry] : m_workLog)
        if (!stored.contains(date)) changes.push_back({date, std::nullopt});
    for (const auto& [date, entry] : stored) {
        const auto held = m_workLog.find(date);
        if (held == m_workLog.end() || toJsonText(toJson(held->second)) != toJsonText(toJson(entry)))
            changes.push_back({date, entry});
    }
    // Followers that read the log while hearing of a day see the log that holds it.
    m_workLog = std::move(stored);
    for (const WorkDayChange& change : changes) m_workDayChanges.publish(change);
}

} // namespace wt
