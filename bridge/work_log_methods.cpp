/*
 * Registers the work-log calls. apply checks for a real date and a number of minutes that is not
 * negative before it stores a manual entry; month selects the log's entries whose date keys fall
 * within one calendar month.
 */
#include "bridge/work_log_methods.hpp"

#include "bridge/params_reader.hpp"
#include "engine/date_key.hpp"

namespace wt {

namespace {

Json monthOf(const WorkLog& log, CivilMonth month) {
    const std::string first = dateKey({month.year, month.month, 1});
    const std::string last = dateKey({month.year, month.month, daysInMonth(month.year, month.month)});
    Json days = Json::object();
    // Relies on "YYYY-MM-DD" keys sorting as text in date order. lower_bound finds the month's
    // first present day and the loop stops past the last key, e.g. from 2024-02-01 to 2024-02-29.
    for (auto it = log.lower_bound(first); it != log.end() && it->first <= last; ++it)
        days[it->first] = toJson(it->second);
    return days;
}

} // namespace

void addWorkLogMethods(Dispatcher& dispatcher, AppState& state) {
    dispatcher.addSync("workLog.apply", [&state](const Json& params) -> RpcResult {
        const ParamsReader reader(params);
        const CivilDate date = TRY(reader.date("date"));
        const double minutes = TRY(reader.number("minutes", 0));
        return toJson(TRY(state.applyWorkLog(date, minutes, WorkLogSource::manual)));
    });

    dispatcher.addSync("workLog.resumeAutomatic", [&state](const Json&) -> RpcResult {
        TRY(state.resumeAutomaticToday());
        return Json(nullptr);
    });

    dispatcher.addSync("workLog.month", [&state](const Json& params) -> RpcResult {
        const CivilMonth month = TRY(ParamsReader(params).month("month"));
        return monthOf(state.workLog(), month);
    });
}

} // namespace wt
