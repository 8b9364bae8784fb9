#pragma once
// The shared state every page follows and the actions that change it. Each action writes through
// the SalaryStore, publishes the new value, and hands settings and work-day changes to the cloud
// hand-off. Made once at start-up, before any page; lives as long as the interface.
// Core thread only.

#include "base/clock.hpp"
#include "base/json.hpp"
#include "base/local_time.hpp"
#include "base/observable.hpp"
#include "engine/salary_params.hpp"
#include "engine/work_log_entry.hpp"
#include "store/fishing_state.hpp"
#include "store/salary_store.hpp"

namespace wt {

class CloudHandoff;
class LocalStore;
class MessagePort;

// Shown when a refused save carries no message of its own.
inline constexpr const char* invalidParamsMessage = "参数无效";

class AppState {
  public:
    // Reads the settings (which may store the recovery backup), the slacking-off state, the work
    // log and the theme, and stores the theme as "dark" or "light" at once.
    AppState(LocalStore& store, const Clock& clock, CloudHandoff& cloud, MessagePort& messages);
    AppState(const AppState&) = delete;
    AppState& operator=(const AppState&) = delete;

    Observable<SalaryParams>& params() { return m_params; }
    Observable<FishingState>& fishing() { return m_fishing; }
    Observable<WorkLog>& workLog() { return m_workLog; }
    // Setting it stores the theme; the host follows it to switch the window's dark appearance.
    Observable<bool>& isDark() { return m_isDark; }
    SalaryStore& salaryStore() { return m_salaryStore; }

    // A refused record or a failed write is shown in a message box and changes nothing.
    void applyParams(const SalaryParams& params);
    void applyParams(const Json& record);
    // The actions below let a failed write (StoreWriteError) end them before anything is published
    // or queued.
    SalaryParams applyDefaultParams();
    void applyFishing(bool isFishing);
    WorkLogEntry applyWorkLog(CivilDate date, double minutes, WorkLogSource source = WorkLogSource::manual);
    void resumeAutomaticToday();
    void reloadParams();
    void reloadWorkLog();

  private:
    template <typename Record> void applyParamsRecord(const Record& record);

    LocalStore& m_store;
    const Clock& m_clock;
    CloudHandoff& m_cloud;
    MessagePort& m_messages;
    SalaryStore m_salaryStore;
    Observable<SalaryParams> m_params;
    Observable<FishingState> m_fishing;
    Observable<WorkLog> m_workLog;
    Observable<bool> m_isDark;
    Subscription m_themeWriter;
};

} // namespace wt
