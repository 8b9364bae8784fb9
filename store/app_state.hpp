#pragma once
// The shared state every page follows and the actions that change it. Each action writes through
// the SalaryStore, publishes the new value, and hands settings and work-day changes to the cloud
// hand-off. An action the store refuses answers the error (its code, and the message for the user)
// before anything is published or queued; how the error is shown is the caller's business.
// Whoever changes the store publishes through this object: the actions do it themselves, and
// anything that writes behind them (the cloud sync, an owner switch) calls a publishStored* method.
// Made once at start-up, before any page; lives as long as the interface. Core thread only.

#include "base/clock.hpp"
#include "base/json.hpp"
#include "base/local_time.hpp"
#include "base/observable.hpp"
#include "base/result.hpp"
#include "engine/day_progress.hpp"
#include "engine/salary_params.hpp"
#include "engine/work_log_entry.hpp"
#include "store/fishing_state.hpp"
#include "store/salary_store.hpp"
#include "store/work_day_change.hpp"

#include <optional>
#include <string>

namespace wt {

class CloudHandoff;
class LocalStore;

// The message of a refused settings record that carries none of its own.
inline constexpr const char* invalidParamsMessage = "参数无效";

class AppState {
  public:
    // Reads the settings (which may store the recovery backup), the slacking-off state, the work
    // log and the theme, and stores the theme as "dark" or "light" at once.
    AppState(LocalStore& store, const Clock& clock, CloudHandoff& cloud);
    AppState(const AppState&) = delete;
    AppState& operator=(const AppState&) = delete;

    Observable<SalaryParams>& params() { return m_params; }
    Observable<FishingState>& fishing() { return m_fishing; }
    // Setting it stores the theme (a refused write is ignored: the theme is a preference); the host
    // follows it to switch the window's dark appearance.
    Observable<bool>& isDark() { return m_isDark; }
    // The work log as last stored; the tick and the refresh evaluate today from it, so it is kept
    // here instead of being decoded again several times a second. Changes are published per day.
    const WorkLog& workLog() const { return m_workLog; }
    WorkDayChanges& workDayChanges() { return m_workDayChanges; }
    SalaryStore& salaryStore() { return m_salaryStore; }

    // A refused record answers invalidArgument with validateParams's message, or
    // invalidParamsMessage when it has none; a failed write answers the store's error. Answers the
    // record stored (overtime paid at 0 per hour switched off).
    Result<SalaryParams> applyParams(const SalaryParams& params);
    Result<SalaryParams> applyParams(const Json& record);
    Result<SalaryParams> applyDefaultParams();
    Result<FishingState> applyFishing(bool isFishing);
    // Answers the entry that stands for the date afterwards; the day is published and queued even
    // when it did not change.
    Result<WorkLogEntry> applyWorkLog(CivilDate date, double minutes,
                                      WorkLogSource source = WorkLogSource::manual);
    // Turns today (by the clock) back to automatic timing; answers the new entry.
    Result<WorkLogEntry> resumeAutomaticToday();

    // The automatic record of today, from an evaluation of today: while the day is `working` or
    // `after` and some time was worked, today's whole minutes (rounded half up) are written as an
    // automatic sample, once per change of those minutes (or of the date). A write that fails is
    // answered and tried again at the next call.
    Result<Ok> recordWorkedTime(CivilDate today, const DayProgress& progress);

    // For writers behind the actions: read the stored settings again and publish them.
    void publishStoredParams();
    // The same for the work log: every day whose stored entry differs from the one held is
    // published, one change per day.
    void publishStoredWorkLog();

  private:
    template <typename Record> Result<SalaryParams> applyParamsRecord(const Record& record);
    void publishWorkDay(const std::string& date, const WorkLogEntry& entry);

    LocalStore& m_store;
    const Clock& m_clock;
    CloudHandoff& m_cloud;
    SalaryStore m_salaryStore;
    Observable<SalaryParams> m_params;
    Observable<FishingState> m_fishing;
    Observable<bool> m_isDark;
    WorkLog m_workLog;
    WorkDayChanges m_workDayChanges;
    Subscription m_themeWriter;
    // The date key and minutes of the last automatic record; none before the first.
    std::optional<std::pair<std::string, double>> m_lastRecorded;
};

} // namespace wt
