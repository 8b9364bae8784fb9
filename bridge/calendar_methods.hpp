#pragma once
// The sheets of the clock page, each one call per opening, evaluated at the clock's current instant
// with the core's current settings and work log.
//
// calendar.month {month: "YYYY-MM"} -> {year, month, headers: [7 texts, Monday first],
//   cells: [{key, day, inMonth, type, label, hasWork, workMinutes, workText, isToday}] seven to a row,
//   today: the cell of today (whatever month is asked for)}.
// income.month {} -> {year, month, days: [{day, key, minutes, amount, estimated, isToday}], totalText} for
// every
//   day of the current month: recorded past days at their day amount, today at its live amount, later
//   days 0; totalText is their sum as money text. `estimated` marks a past day whose record has no billing
//   snapshot.

#include "base/clock.hpp"
#include "bridge/dispatcher.hpp"
#include "store/app_state.hpp"

namespace wt {

void addCalendarMethods(Dispatcher& dispatcher, AppState& state, const Clock& clock);

} // namespace wt
