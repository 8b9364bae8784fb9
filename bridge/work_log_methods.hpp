#pragma once
// The work log as calls. The automatic record is not among them: the core makes it itself, at
// clock.refresh.
//
// workLog.apply {date: "YYYY-MM-DD", minutes: number >= 0} -> WorkLogEntry, a manual entry.
// workLog.resumeAutomatic {} -> null: today, by the core's clock, back to automatic timing.
// workLog.month {month: "YYYY-MM"} -> {[date key]: WorkLogEntry} for the days of that month present
// in the log.

#include "bridge/dispatcher.hpp"
#include "store/app_state.hpp"

namespace wt {

void addWorkLogMethods(Dispatcher& dispatcher, AppState& state);

} // namespace wt
