/*
 * Answers the clock page's calendar and income sheets by reading the settings, work log and
 * slacking-off state from AppState and shaping the engine's results into JSON. calendar.month
 * reads the asked month, has monthGrid build the cells and adds a separately built cell for today.
 * income.month walks every day of the current month, pricing past days from their records and
 * today from the live progress, and sums them into one money text.
 */
#include "bridge/calendar_methods.hpp"

#include "bridge/params_reader.hpp"
#include "engine/date_key.hpp"
#include "engine/day_badge.hpp"
#include "engine/day_progress.hpp"
#include "engine/duration_text.hpp"
#include "engine/money_format.hpp"
#include "engine/month_grid.hpp"
#include "engine/work_log_entry.hpp"

namespace wt {

namespace {

// workText is derived here from workMinutes, so the two fields always agree.
Json toJson(const MonthGridCell& cell) {
    return Json{
        {"key", cell.key},
        {"day", cell.day},
        {"inMonth", cell.inMonth},
        {"type", std::string(keyOf(cell.type))},
        {"label", cell.label},
        {"hasWork", cell.hasWork},
        {"workMinutes", cell.workMinutes},
        {"workText", durationText(cell.workMinutes)},
        {"isToday", cell.isToday},
    };
}

// A null result means no record exists under that day key; callers then treat the day as 0
// minutes.
const WorkLogEntry* entryOf(const WorkLog& log, const std::string& key) {
    auto it = log.find(key);
    return it == log.end() ? nullptr : &it->second;
}

// Builds today's cell apart from the grid, so it is answered even when the asked month does not
// contain today. A record of 0 minutes gives workMinutes 0 and hasWork false.
MonthGridCell todayCell(const SalaryParams& params, const WorkLog& log, CivilDate today) {
    const DayBadge badge = dayBadge(today, &params);
    MonthGridCell cell{
        .key = dateKey(today), .day = today.day, .inMonth = true, .type = badge.type, .label = badge.label};
    if (const WorkLogEntry* entry = entryOf(log, cell.key)) {
        cell.workMinutes = entry->minutes;
        cell.hasWork = entry->minutes > 0;
    }
    cell.isToday = true;
    return cell;
}

// Today's date comes from the same nowMs the grid is given, so the grid's isToday and the separate
// today cell use one instant.
Json calendarMonth(AppState& state, CivilMonth month, std::int64_t nowMs) {
    const SalaryParams& params = state.params().get();
    const WorkLog& log = state.workLog();
    Json headers = Json::array();
    for (std::string_view header : weekdayHeaders()) headers.push_back(std::string(header));
    Json cells = Json::array();
    for (const MonthGridCell& cell : monthGrid(month.year, month.month, log, nowMs, &params))
        cells.push_back(toJson(cell));
    return Json{
        {"year", month.year},
        {"month", month.month},
        {"headers", std::move(headers)},
        {"cells", std::move(cells)},
        {"today", toJson(todayCell(params, log, ZonedInstant(nowMs).local.date()))},
    };
}

// Days split three ways against today's day number. For example, on the 15th, days 1 to 14 use
// dayAmount from their records, day 15 uses the live progress, and days 16 onward stay 0.
Json incomeMonth(AppState& state, std::int64_t nowMs) {
    const SalaryParams& params = state.params().get();
    const WorkLog& log = state.workLog();
    const ZonedInstant now(nowMs);
    const CivilDate today = now.local.date();
    const FishingState& fishing = state.fishing().get();
    Json days = Json::array();
    double total = 0;
    for (int day = 1; day <= daysInMonth(today.year, today.month); ++day) {
        const CivilDate date{today.year, today.month, day};
        const std::string key = dateKey(date);
        const WorkLogEntry* entry = entryOf(log, key);
        double amount = 0;
        if (day == today.day) {
            // The slacking start is passed only while fishing; otherwise 0 is passed.
            amount =
                liveDayProgress(params, now, fishing.isFishing ? fishing.startAt : 0, entry).earnedAmount;
        } else if (day < today.day) {
            amount = dayAmount(params, date, entry).amount;
        }
        total += amount;
        // A past day with no record is not marked estimated; only a record that lacks its billing
        // snapshot is.
        days.push_back(Json{
            {"day", day},
            {"key", key},
            {"minutes", entry ? entry->minutes : 0.0},
            {"amount", amount},
            {"estimated", day < today.day && entry && !entry->billing},
            {"isToday", day == today.day},
        });
    }
    return Json{{"year", today.year},
                {"month", today.month},
                {"days", std::move(days)},
                {"totalText", formatMoney(total)}};
}

} // namespace

void addCalendarMethods(Dispatcher& dispatcher, AppState& state, const Clock& clock) {
    dispatcher.addSync("calendar.month", [&state, &clock](const Json& params) -> RpcResult {
        // When month is missing or malformed, TRY returns the reader's error as the answer.
        const CivilMonth month = TRY(ParamsReader(params).month("month"));
        return calendarMonth(state, month, clock.nowMs());
    });
    dispatcher.addSync("income.month", [&state, &clock](const Json&) -> RpcResult {
        return incomeMonth(state, clock.nowMs());
    });
}

} // namespace wt
