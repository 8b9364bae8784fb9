#include "store/salary_store.hpp"

#include "engine/date_key.hpp"
#include "engine/day_progress.hpp"
#include "engine/params_validation.hpp"
#include "store/local_store.hpp"
#include "store/storage_keys.hpp"

#include <string>

namespace wt {

namespace {

// Whether normalizing changed anything beyond filling absent fields: the stored record laid over
// the defaults must equal the repaired record member for member. A list counts as repaired unless
// it is empty, as spreading a list's elements over the defaults would add members. Parsed values
// compare equal exactly when their JSON texts do, so the texts need not be written out.
bool wasRepaired(const Json& stored, const SalaryParams& repaired) {
    if (stored.is_array()) return !stored.empty();
    const Json defaults = toJson(defaultParams());
    const Json result = toJson(repaired);
    for (const auto& [name, value] : stored.items())
        if (!result.contains(name)) return true;
    for (const auto& [name, value] : defaults.items())
        if (!result.contains(name)) return true;
    for (const auto& [name, value] : result.items()) {
        const auto fromStored = stored.find(name);
        const auto fromDefaults = defaults.find(name);
        if (fromStored != stored.end() ? *fromStored != value
                                       : fromDefaults == defaults.end() || *fromDefaults != value)
            return true;
    }
    return false;
}

// The one write of a validated record: overtime paid at a fixed hourly amount of 0 is stored off.
Result<SalaryParams> storeParams(LocalStore& store, SalaryParams params) {
    params.isOvertime =
        params.isOvertime && (params.overtimeType != OvertimeType::hour || params.overtimeHourly > 0);
    TRY(store.set(storageKeys.salaryParams, toJson(params)));
    return params;
}

std::optional<WorkLogEntry> entryOf(const Json& log, const std::string& day) {
    const auto found = log.find(day);
    if (found == log.end() || found->is_null()) return std::nullopt;
    return workLogEntryFromJson(*found);
}

// True when the stored entry already holds these minutes and, text for text, this billing.
bool holdsSameRecord(const Json& stored, const WorkLogEntry& entry) {
    if (!stored.is_object()) return false;
    const auto minutes = stored.find("minutes");
    const auto billing = stored.find("billing");
    return minutes != stored.end() && minutes->is_number() && minutes->get<double>() == entry.minutes &&
           billing != stored.end() && entry.billing &&
           toJsonText(*billing) == toJsonText(toJson(*entry.billing));
}

} // namespace

SalaryParams SalaryStore::getParams() {
    const auto shared = m_store.getShared(storageKeys.salaryParams);
    const Json& stored = *shared;
    if (!stored.is_structured()) return defaultParams();
    SalaryParams result = normalizeParams(stored);
    if (wasRepaired(stored, result) && !m_store.getRaw(storageKeys.recoveryBackup)) {
        // The backup is a courtesy copy: the damaged record itself stays under salary_params until
        // the next save, so a refused backup write loses nothing and must not fail the read.
        (void)m_store.set(storageKeys.recoveryBackup, stored);
    }
    return result;
}

Result<SalaryParams> SalaryStore::saveParams(const SalaryParams& params) {
    if (auto message = validateParams(params)) return failure(ErrorCode::invalidArgument, *message);
    return storeParams(m_store, params);
}

Result<SalaryParams> SalaryStore::saveParams(const Json& record) {
    return storeParams(m_store, TRY(parseParams(record)));
}

Result<SalaryParams> SalaryStore::resetParams() {
    TRY(m_store.remove(storageKeys.salaryParams));
    return defaultParams();
}

FishingState SalaryStore::getFishingState() const {
    return fishingStateFromJson(m_store.get(storageKeys.fishingState));
}

Result<FishingState> SalaryStore::setFishing(bool isFishing) {
    const FishingState state{isFishing, isFishing ? m_clock.nowMs() : 0};
    TRY(m_store.set(storageKeys.fishingState, toJson(state)));
    return state;
}

Json SalaryStore::storedWorkLog() {
    Json log = m_store.getForUpdate(storageKeys.workLog);
    return log.is_object() ? log : Json::object();
}

WorkLog SalaryStore::getWorkLog() const { return workLogFromJson(*m_store.getShared(storageKeys.workLog)); }

std::optional<WorkLogEntry> SalaryStore::getWorkLogOfDate(CivilDate date) const {
    const auto log = m_store.getShared(storageKeys.workLog);
    return log->is_object() ? entryOf(*log, dateKey(date)) : std::nullopt;
}

Result<Ok> SalaryStore::storeWorkLogEntry(Json log, const std::string& day, const WorkLogEntry& entry) {
    log[day] = toJson(entry);
    return m_store.set(storageKeys.workLog, std::move(log));
}

Result<WorkLogEntry> SalaryStore::resumeAutomaticWork(std::int64_t atMs) {
    const std::int64_t now = m_clock.nowMs();
    const CivilDate date = localDateTime(atMs).date();
    const std::string day = dateKey(date);
    Json log = storedWorkLog();
    const std::optional<WorkLogEntry> old = entryOf(log, day);

    const SalaryParams params = getParams();
    const FishingState fishing = getFishingState();
    const DayProgress progress = dayProgress(params, atMs, fishing.isFishing ? fishing.startAt : 0, nullptr);
    WorkLogEntry entry = makeWorkLogEntry(params, date, progress.workedMinutes, nullptr, now);
    entry.revision = old ? old->revision : std::nullopt;
    entry.modifiedAt = static_cast<double>(now);
    entry.billing->manual = false;

    // The copy in the history and the new entry are one change: a failed write keeps both as
    // they were, so a manual record is never replaced without its copy.
    auto stored = m_store.runAtomically([&]() -> Result<Ok> {
        if (old) {
            Json history = m_store.get(storageKeys.manualWorkHistory);
            if (!history.is_object()) history = Json::object();
            history[day] = log[day];
            TRY(m_store.set(storageKeys.manualWorkHistory, history));
        }
        return storeWorkLogEntry(std::move(log), day, entry);
    });
    if (!stored) return Unexpected{std::move(stored).error()};
    return entry;
}

Result<WorkLogEntry> SalaryStore::setWorkLogOfDate(CivilDate date, double minutes, WorkLogSource source) {
    const std::int64_t now = m_clock.nowMs();
    const std::string day = dateKey(date);
    std::optional<WorkLogEntry> old;
    Json oldStored;
    {
        const auto log = m_store.getShared(storageKeys.workLog);
        if (log->is_object()) {
            old = entryOf(*log, day);
            if (old) oldStored = log->at(day);
        }
    }
    if (source == WorkLogSource::automatic && old && old->billing && old->billing->manual == true)
        return *old;

    const bool past = day < dateKey(m_clock.localNow().date());
    WorkLogEntry entry = makeWorkLogEntry(getParams(), date, minutes, old && past ? &*old : nullptr, now);
    entry.revision = old ? old->revision : std::nullopt;
    entry.billing->manual = source == WorkLogSource::manual;
    if (old && holdsSameRecord(oldStored, entry)) return *old;

    entry.modifiedAt = static_cast<double>(now);
    // Taken only now, so the skipped writes above leave the remembered decoding in place.
    Json log = m_store.getForUpdate(storageKeys.workLog);
    if (!log.is_object()) log = Json::object();
    TRY(storeWorkLogEntry(std::move(log), day, entry));
    return entry;
}

} // namespace wt
