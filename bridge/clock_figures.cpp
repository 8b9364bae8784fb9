/*
 * Computes the clock page's figures from one ClockInputs at one instant. Both entry points
 * localise nowMs once and find today's work-log record and slacking start through today(), then
 * pass that reading to the engine. tickFigures answers only the continuous earned amount.
 * refreshFigures combines the whole-minute day progress, month summary, worker status, message and
 * countdowns into one JSON object, and also returns the date and progress for the caller to
 * record.
 */
#include "bridge/clock_figures.hpp"

#include "engine/calendar.hpp"
#include "engine/countdown.hpp"
#include "engine/date_key.hpp"
#include "engine/day_texts.hpp"
#include "engine/money_format.hpp"
#include "engine/month_summary.hpp"
#include "engine/rates.hpp"
#include "engine/worker_message.hpp"
#include "engine/worker_status.hpp"

#include <string>

namespace wt {

namespace {

// entry points into inputs.workLog, so a Today must not outlive its ClockInputs. slackingStartMs
// is 0 when not fishing.
struct Today {
    std::string key;
    const WorkLogEntry* entry;
    std::int64_t slackingStartMs;
};

Today today(const ClockInputs& inputs, const ZonedInstant& now) {
    std::string key = dateKey(now.local.date());
    auto it = inputs.workLog.find(key);
    return Today{std::move(key), it == inputs.workLog.end() ? nullptr : &it->second,
                 inputs.fishing.isFishing ? inputs.fishing.startAt : 0};
}

} // namespace

// Each evaluation localises its instant once and hands the local reading down.
Json tickFigures(const ClockInputs& inputs, std::int64_t nowMs) {
    const ZonedInstant now(nowMs);
    Today day = today(inputs, now);
    // Uses the continuous liveDayProgress, unlike refresh, which uses the whole-minute
    // dayProgress.
    DayProgress live = liveDayProgress(inputs.params, now, day.slackingStartMs, day.entry);
    return Json{{"earnedAmount", live.earnedAmount}};
}

RefreshFigures refreshFigures(const ClockInputs& inputs, std::int64_t nowMs) {
    const SalaryParams& params = inputs.params;
    const ZonedInstant now(nowMs);
    Today day = today(inputs, now);
    DayProgress progress = dayProgress(params, now, day.slackingStartMs, day.entry);
    MonthSummary month = monthSummary(params, now, inputs.workLog, day.slackingStartMs);
    // restDates is optional; without a set, today does not count as a rest day.
    const bool restToday = params.restDates && params.restDates->contains(std::string_view(day.key));
    // The comparison with true also counts an unset manual flag as automatic, like a record
    // without billing.
    const bool manualToday = day.entry && day.entry->billing && day.entry->billing->manual == true;
    const bool fishing = inputs.fishing.isFishing;
    const SlackingOff slacking = fishing ? SlackingOff::running : SlackingOff::stopped;
    const WorkerStatus worker = workerStatus(params, nowMs, progress.state, slacking);
    const WorkerMessage message = workerMessage(params, nowMs, progress.state, worker.name, slacking);
    const CivilDate date = now.local.date();
    // The daily amount is the daily minutes over 60 times the hourly rate: for example, 480
    // minutes at 50 per hour gives 8 × 50 = 400.
    const double dailyAmount = dailyWorkMinutes(params) / 60.0 * hourlyRate(params);
    const std::int64_t toEnd = secondsToWorkEnd(params, now);
    const std::int64_t toStart = secondsToWorkStart(params, now);
    // countdown chooses between the end and start seconds according to progress.state.
    const Countdown count = countdown(progress.state, toEnd, toStart);
    Json figures{
        {"now", nowMs},
        {"dateKey", day.key},
        {"state", std::string(keyOf(progress.state))},
        {"statusText", std::string(statusText(progress.state, restToday, fishing))},
        {"earnedLabel", std::string(earnedLabel(progress.state))},
        {"workedMinutes", progress.workedMinutes},
        {"earnedAmount", progress.earnedAmount},
        {"restToday", restToday},
        {"manualToday", manualToday},
        {"fishing", fishing},
        {"dailyWorkMinutes", dailyWorkMinutes(params)},
        {"hourlyRate", hourlyRate(params)},
        {"minuteRate", minuteRate(params)},
        {"secondsToWorkEnd", toEnd},
        {"secondsToWorkStart", toStart},
        {"countdownLabel", std::string(count.label)},
        {"countdownSeconds", count.seconds},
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
    // The date and the whole-minute progress go back with the figures, so clockRefresh can record
    // today from the same evaluation.
    return RefreshFigures{std::move(figures), date, progress};
}

} // namespace wt
