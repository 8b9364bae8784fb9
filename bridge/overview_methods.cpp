/*
 * Computes every figure of the month overview page and registers it as the overview.refresh call.
 * overviewRefresh reads the current settings, the slacking-off state and the work log once, builds
 * the month summary at the given instant, and turns money amounts into texts with formatMoney; the
 * registered call only adds the clock's current time.
 */
#include "bridge/overview_methods.hpp"

#include "engine/countdown.hpp"
#include "engine/money_format.hpp"
#include "engine/month_summary.hpp"
#include "engine/rates.hpp"

namespace wt {

Json overviewRefresh(AppState& state, std::int64_t nowMs) {
    const SalaryParams& params = state.params().get();
    const ZonedInstant now(nowMs);
    const FishingState& fishing = state.fishing().get();
    // A slacking-off session that is running is passed by its start time, and 0 is passed when
    // none is running.
    const MonthSummary month =
        monthSummary(params, now, state.workLog(), fishing.isFishing ? fishing.startAt : 0);
    const double rate = hourlyRate(params);
    // daysWorked counts today only once today's amount is above zero, on top of the past working
    // days.
    return Json{
        {"year", now.local.year},
        {"month", now.local.month},
        {"monthLength", daysInMonth(now.local.year, now.local.month)},
        {"estimated", month.estimated},
        {"monthAmount", formatMoney(month.monthAmount)},
        {"todayAmount", formatMoney(month.todayAmount)},
        {"dailyPay", formatMoney(dailyWorkMinutes(params) / 60 * rate)},
        {"hourlyRate", rate},
        {"daysToPayday", daysToPayday(params.payDay, now)},
        {"daysWorked", month.pastWorkdays + (month.todayAmount > 0 ? 1 : 0)},
        {"workHours", month.workHours},
        {"hourly", params.salaryType == SalaryType::hourly},
        {"scheduleName", std::string(scheduleDisplayName(params.scheduleType))},
        {"payDay", params.payDay},
    };
}

void addOverviewMethods(Dispatcher& dispatcher, AppState& state, const Clock& clock) {
    dispatcher.addSync("overview.refresh", [&state, &clock](const Json&) -> RpcResult {
        return overviewRefresh(state, clock.nowMs());
    });
}

} // namespace wt
