/*
 * Registers settings.figures and settings.applyTrade. settingsFigures derives the page's rates and
 * durations from the current settings, lists the trades in the preset table's order, and sums this
 * month's recorded hours at the clock's instant. applyTrade lays a trade's preset over the current
 * record and stores the result through the same applyParams that params.apply uses.
 */
#include "bridge/settings_methods.hpp"

#include "bridge/params_reader.hpp"
#include "engine/job_preset.hpp"
#include "engine/month_summary.hpp"
#include "engine/rates.hpp"

namespace wt {

namespace {

Json settingsFigures(AppState& state, std::int64_t nowMs) {
    const SalaryParams& params = state.params().get();
    const ZonedInstant now(nowMs);
    Json trades = Json::array();
    for (const JobPreset& preset : jobPresets())
        trades.push_back(Json{{"key", std::string(keyOf(preset.key))}, {"name", std::string(preset.name)}});
    return Json{
        {"hourlyRate", hourlyRate(params)},
        {"minuteRate", minuteRate(params)},
        {"dailyWorkMinutes", dailyWorkMinutes(params)},
        {"lunchBreakMinutes", lunchBreakMinutes(params)},
        {"workDaysPerMonth", workDaysPerMonth(params.scheduleType)},
        {"scheduleName", std::string(scheduleDisplayName(params.scheduleType))},
        {"monthWorkedHours", monthWorkTotals(now.local.year, now.local.month, now, state.workLog()).hours},
        {"trades", std::move(trades)},
    };
}

} // namespace

void addSettingsMethods(Dispatcher& dispatcher, AppState& state, const Clock& clock) {
    dispatcher.addSync("settings.figures", [&state, &clock](const Json&) -> RpcResult {
        return settingsFigures(state, clock.nowMs());
    });

    dispatcher.addSync("settings.applyTrade", [&state](const Json& params) -> RpcResult {
        const std::string key = TRY(ParamsReader(params).text("jobType"));
        // An unknown key is rejected before anything is written, so the stored settings stay as
        // they were.
        const std::optional<JobType> job = jobTypeFromKey(key);
        if (!job) return failure(ErrorCode::invalidArgument, "jobType names no trade");
        // withJobPreset reads the current record before applyParams replaces it. A failed save
        // passes the store's error out.
        return toJson(TRY(state.applyParams(withJobPreset(state.params().get(), *job))));
    });
}

} // namespace wt
