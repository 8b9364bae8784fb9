#include "store/app_state.hpp"

#include "engine/date_key.hpp"
#include "engine/storage_keys.hpp"
#include "store/cloud_handoff.hpp"
#include "store/local_store.hpp"
#include "store/message_port.hpp"
#include "store/store_error.hpp"

namespace wt {

AppState::AppState(LocalStore& store, const Clock& clock, CloudHandoff& cloud, MessagePort& messages)
    : m_store(store),
      m_clock(clock),
      m_cloud(cloud),
      m_messages(messages),
      m_salaryStore(store, clock),
      m_params(m_salaryStore.getParams()),
      m_fishing(m_salaryStore.getFishingState()),
      m_workLog(m_salaryStore.getWorkLog()),
      m_isDark(store.get(storageKeys.THEME_MODE) == "dark") {
    m_themeWriter = m_isDark.subscribe([this](const bool& dark) {
        // The theme is only a preference: when the store refuses it, the window still switches and
        // the start-up must not fail over it.
        try {
            m_store.set(storageKeys.THEME_MODE, dark ? "dark" : "light");
        } catch (const StoreWriteError&) {
        }
    });
}

template <typename Record> void AppState::applyParamsRecord(const Record& record) {
    std::optional<SalaryParams> stored;
    try {
        auto saved = m_salaryStore.saveParams(record);
        if (!saved) {
            const std::string& message = saved.error().message;
            m_messages.showMessage(message.empty() ? invalidParamsMessage : message);
            return;
        }
        stored = std::move(*saved);
    } catch (const StoreWriteError& e) {
        const std::string message = e.what();
        m_messages.showMessage(message.empty() ? invalidParamsMessage : message);
        return;
    }
    m_params.set(*stored);
    m_cloud.queueSettings(*stored);
}

void AppState::applyParams(const SalaryParams& params) { applyParamsRecord(params); }

void AppState::applyParams(const Json& record) { applyParamsRecord(record); }

SalaryParams AppState::applyDefaultParams() {
    SalaryParams defaults = m_salaryStore.resetParams();
    m_params.set(defaults);
    m_cloud.queueSettings(defaults);
    return defaults;
}

void AppState::applyFishing(bool isFishing) { m_fishing.set(m_salaryStore.setFishing(isFishing)); }

WorkLogEntry AppState::applyWorkLog(CivilDate date, double minutes, WorkLogSource source) {
    WorkLogEntry entry = m_salaryStore.setWorkLogOfDate(date, minutes, source);
    m_workLog.set(m_salaryStore.getWorkLog());
    m_cloud.queueWorkDay(dateKey(date), entry.minutes, entry.billing);
    return entry;
}

void AppState::resumeAutomaticToday() {
    const std::int64_t now = m_clock.nowMs();
    WorkLogEntry entry = m_salaryStore.resumeAutomaticWork(now);
    m_workLog.set(m_salaryStore.getWorkLog());
    m_cloud.queueWorkDay(dateKey(localDateTime(now).date()), entry.minutes, entry.billing);
}

void AppState::reloadParams() { m_params.set(m_salaryStore.getParams()); }

void AppState::reloadWorkLog() { m_workLog.set(m_salaryStore.getWorkLog()); }

} // namespace wt
