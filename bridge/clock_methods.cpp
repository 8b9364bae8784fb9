#include "bridge/clock_methods.hpp"

#include "engine/calendar.hpp"
#include "engine/countdown.hpp"
#include "engine/date_key.hpp"
#include "engine/day_progress.hpp"
#include "engine/money_format.hpp"
#include "engine/month_summary.hpp"
#include "engine/rates.hpp"
#include "engine/worker_message.hpp"
#include "engine/worker_status.hpp"

namespace wt {

namespace {

struct Today {
    std::string key;
    const WorkLogEntry* entry;
    std::int64_t slackingStartMs;
};

Today today(AppState& state, const ZonedInstant& now) {
    std::string key = dateKey(now.local.date());
    const WorkLog& log = state.workLog();
    auto it = log.find(key);
    const FishingState& fishing = state.fishing().get();
    return Today{std::move(key), it == log.end() ? nullptr : &it->second,
                 fishing.isFishing ? fishing.startAt : 0};
}

} // namespace

// Each call localises its instant once and hands the local reading down.
Json clockTick(AppState& state, std::int64_t nowMs) {
    const ZonedInstant now(nowMs);
    Today day = today(state, now);
    DayProgress live = liveDayProgress(state.params().get(), now, day.slackingStartMs, day.entry);
    return Json{{"earnedAmount", live.earnedAmount}};
}

Json clockRefresh(AppState& state, std::int64_t nowMs) {
    const SalaryParams& params = state.params().get();
    const ZonedInstant now(nowMs);
    Today day = today(state, now);
    DayProgress progress = dayProgress(params, now, day.slackingStartMs, day.entry);
    MonthSummary month = monthSummary(params, now, state.workLog(), day.slackingStartMs);
    const bool restToday = params.restDates && params.restDates->contains(std::string_view(day.key));
    const bool manualToday = day.entry && day.entry->billing && day.entry->billing->manual == true;
    const bool fishing = state.fishing().get().isFishing;
    const SlackingOff slacking = fishing ? SlackingOff::running : SlackingOff::stopped;
    const WorkerStatus worker = workerStatus(params, nowMs, progress.state, slacking);
    const WorkerMessage message = workerMessage(params, nowMs, progress.state, worker.name, slacking);
    const CivilDate date = now.local.date();
    const double dailyAmount = dailyWorkMinutes(params) / 60.0 * hourlyRate(params);
    Json refresh{
        {"now", nowMs},
        {"dateKey", day.key},
        {"state", std::string(keyOf(progress.state))},
        {"workedMinutes", progress.workedMinutes},
        {"earnedAmount", progress.earnedAmount},
        {"restToday", restToday},
        {"manualToday", manualToday},
        {"fishing", fishing},
        {"dailyWorkMinutes", dailyWorkMinutes(params)},
        {"hourlyRate", hourlyRate(params)},
        {"minuteRate", minuteRate(params)},
        {"secondsToWorkEnd", secondsToWorkEnd(params, now)},
        {"secondsToWorkStart", secondsToWorkStart(params, now)},
        {"monthAmount", month.monthAmount},
        {"monthEstimated", month.estimated},
        {"monthAmountText", formatMoney(month.monthAmount)},
        {"dailyAmountText", formatMoney(dailyAmount)},
        {"dayKind", std::string(keyOf(dayKind(params, date)))},
        {"calendarKind", std::string(keyOf(calendarKind(date)))},
        {"overtimeHourlyRate", overtimeHourlyRate(params, date)},
        {"worker", Json{{"name", worker.name}, {"imgPath", worker.imgPath}}},
        {"message", Json{{"text", message.text}, {"sub", message.sub}}},
    };
    // After the figures, which are evaluated with the entry as it stood, as they always were. A
    // record the store refuses is tried again at the next refresh; the figures still answer.
    (void)state.recordWorkedTime(date, progress);
    return refresh;
}

void addClockMethods(Dispatcher& dispatcher, AppState& state, const Clock& clock) {
    dispatcher.addSync(
        "clock.tick", [&state, &clock](const Json&) -> RpcResult { return clockTick(state, clock.nowMs()); });
    dispatcher.addSync("clock.refresh", [&state, &clock](const Json&) -> RpcResult {
        return clockRefresh(state, clock.nowMs());
    });
}

} // namespace wt
