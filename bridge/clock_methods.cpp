#include "bridge/clock_methods.hpp"

#include "engine/countdown.hpp"
#include "engine/date_key.hpp"
#include "engine/day_progress.hpp"
#include "engine/month_summary.hpp"
#include "engine/rates.hpp"


namespace wt {

namespace {

struct Today {
    std::string key;
    const WorkLogEntry* entry;
    std::int64_t slackingStartMs;
};

Today today(AppState& state, std::int64_t nowMs) {
    std::string key = dateKey(localDateTime(nowMs).date());
    const WorkLog& log = state.workLog();
    auto it = log.find(key);
    const FishingState& fishing = state.fishing().get();
    return Today{std::move(key), it == log.end() ? nullptr : &it->second, fishing.isFishing ? fishing.startAt : 0};
}

} // namespace

Json clockTick(AppState& state, std::int64_t nowMs) {
    Today day = today(state, nowMs);
    DayProgress live = liveDayProgress(state.params().get(), nowMs, day.slackingStartMs, day.entry);
    return Json{{"earnedAmount", live.earnedAmount}};
}

Json clockRefresh(AppState& state, std::int64_t nowMs) {
    const SalaryParams& params = state.params().get();
    Today day = today(state, nowMs);
    DayProgress progress = dayProgress(params, nowMs, day.slackingStartMs, day.entry);
    MonthSummary month = monthSummary(params, nowMs, state.workLog(), day.slackingStartMs);
    const bool restToday = params.restDates && params.restDates->contains(std::string_view(day.key));
    const bool manualToday = day.entry && day.entry->billing && day.entry->billing->manual == true;
    Json refresh{
        {"now", nowMs},
        {"dateKey", day.key},
        {"state", std::string(keyOf(progress.state))},
        {"workedMinutes", progress.workedMinutes},
        {"earnedAmount", progress.earnedAmount},
        {"restToday", restToday},
        {"manualToday", manualToday},
        {"fishing", state.fishing().get().isFishing},
        {"dailyWorkMinutes", dailyWorkMinutes(params)},
        {"hourlyRate", hourlyRate(params)},
        {"minuteRate", minuteRate(params)},
        {"secondsToWorkEnd", secondsToWorkEnd(params, nowMs)},
        {"secondsToWorkStart", secondsToWorkStart(params, nowMs)},
        {"monthAmount", month.monthAmount},
        {"monthEstimated", month.estimated},
    };
    // After the figures, which are evaluated with the entry as it stood, as they always were. A
    // record the store refuses is tried again at the next refresh; the figures still answer.
    (void)state.recordWorkedTime(localDateTime(nowMs).date(), progress);
    return refresh;
}

void addClockMethods(Dispatcher& dispatcher, AppState& state, const Clock& clock) {
    dispatcher.addSync("clock.tick", [&state, &clock](const Json&) -> RpcResult { return clockTick(state, clock.nowMs()); });
    dispatcher.addSync("clock.refresh",
                       [&state, &clock](const Json&) -> RpcResult { return clockRefresh(state, clock.nowMs()); });
}

} // namespace wt
