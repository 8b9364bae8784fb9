#pragma once
// The accessor through which the rest of the program reads and writes the settings, the
// slacking-off state and the work log. It holds no state of its own: every read decodes the stored
// text afresh, so changes made behind its back (by the cloud sync) are seen at once.
// A write the store refuses answers the database's error and leaves the stored value as it was.
// Core thread only.

#include "base/clock.hpp"
#include "base/json.hpp"
#include "base/local_time.hpp"
#include "base/result.hpp"
#include "engine/salary_params.hpp"
#include "engine/work_log_entry.hpp"
#include "store/fishing_state.hpp"

#include <cstdint>
#include <optional>
#include <string_view>

namespace wt {

class LocalStore;

// Who recorded the minutes: the user by hand, or the clock page's automatic sampling, which never
// overwrites a day the user confirmed by hand.
enum class WorkLogSource { manual, automatic };

class SalaryStore {
  public:
    SalaryStore(LocalStore& store, const Clock& clock) : m_store(store), m_clock(clock) {}

    // Always valid. The first read that has to repair a stored record keeps that record, as it
    // was found, under the recovery backup key; an existing backup is never replaced.
    SalaryParams getParams();
    // Refuses a record that validateParams refuses with invalidArgument and its message (empty
    // when it has none), and stores nothing. Overtime paid at a fixed hourly amount of 0 is stored
    // switched off. Answers the record stored.
    Result<SalaryParams> saveParams(const SalaryParams& params);
    // The same for a record as it arrives from the interface, which may hold anything.
    Result<SalaryParams> saveParams(const Json& record);
    // Forgets the stored settings (the recovery backup stays) and answers the defaults.
    Result<SalaryParams> resetParams();

    FishingState getFishingState() const;
    // Starts (at now) or stops slacking-off; stopping keeps no record of the interval.
    Result<FishingState> setFishing(bool isFishing);

    WorkLog getWorkLog() const;
    std::optional<WorkLogEntry> getWorkLogOfDate(CivilDate date) const;

    // Turns the day of `atMs` back to automatic timing: a stored entry of that day is copied into
    // the manual work history, and a new automatic entry with the minutes worked so far replaces it.
    Result<WorkLogEntry> resumeAutomaticWork(std::int64_t atMs);
    Result<WorkLogEntry> resumeAutomaticWork() { return resumeAutomaticWork(m_clock.nowMs()); }

    // Records the minutes of a date and answers the entry that stands for it afterwards. A past
    // day keeps the rates frozen in its entry; nothing is written when nothing would change, or
    // when an automatic sample meets a day recorded by hand.
    Result<WorkLogEntry> setWorkLogOfDate(CivilDate date, double minutes,
                                          WorkLogSource source = WorkLogSource::manual);

  private:
    Json storedWorkLog();
    // Stores `entry` under `day` of the stored log, keeping the place of an existing member.
    Result<Ok> storeWorkLogEntry(Json log, const std::string& day, const WorkLogEntry& entry);

    LocalStore& m_store;
    const Clock& m_clock;
};

} // namespace wt
