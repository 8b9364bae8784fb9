#pragma once
// What the settings page shows beside the record itself, and choosing a trade.
//
// settings.figures {} -> {hourlyRate, minuteRate, dailyWorkMinutes, lunchBreakMinutes,
// workDaysPerMonth, scheduleName, monthWorkedHours (recorded hours of this month before today),
// trades: [{key, name}] in table order}, from the core's current settings at the clock's instant.
// settings.applyTrade {jobType} -> Params: the current record with the trade's preset over it (only
// `jobType` for a key without one), saved as params.apply saves. A key that names no trade answers
// INVALID_ARGUMENT.

#include "base/clock.hpp"
#include "bridge/dispatcher.hpp"
#include "store/app_state.hpp"

namespace wt {

void addSettingsMethods(Dispatcher& dispatcher, AppState& state, const Clock& clock);

} // namespace wt
