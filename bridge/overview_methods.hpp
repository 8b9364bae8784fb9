#pragma once
// The month overview page's one call: every figure it shows, from the core's current settings, work
// log and slacking-off state at the clock's current instant.
//
// overview.refresh {} -> {year, month, monthLength, estimated, monthAmount, todayAmount, dailyPay
// (money texts), hourlyRate (number), daysToPayday, daysWorked (past working days, plus today once
// it has earned), workHours (number), hourly (hourly pay), scheduleName, payDay}.

#include "base/clock.hpp"
#include "bridge/dispatcher.hpp"
#include "store/app_state.hpp"

namespace wt {

Json overviewRefresh(AppState& state, std::int64_t nowMs);

void addOverviewMethods(Dispatcher& dispatcher, AppState& state, const Clock& clock);

} // namespace wt
