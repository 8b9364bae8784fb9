#include "bridge/state_methods.hpp"

#include "engine/date_key.hpp"
#include "store/store_error.hpp"

#include <cmath>

namespace wt {

namespace {

// The actions raise StoreWriteError when the store refuses a write; the caller gets the store's
// message and nothing was published.
template <typename F> RpcResult guarded(F action) {
    try {
        return action();
    } catch (const StoreWriteError& error) {
        return rpcFailure(RpcCode::refused, error.what());
    }
}

Json snapshot(AppState& state) {
    return Json{{"params", toJson(state.params().get())},
                {"fishing", toJson(state.fishing().get())},
                {"workLog", toJson(state.workLog().get())},
                {"isDark", state.isDark().get()}};
}

} // namespace

void addStateMethods(Dispatcher& dispatcher, AppState& state) {
    dispatcher.addSync("state.snapshot", [&state](const Json&) -> RpcResult { return snapshot(state); });

    dispatcher.addSync("applyParams", [&state](const Json& params) -> RpcResult {
        if (!params.is_object() || !params.contains("params")) {
            return rpcFailure(RpcCode::invalidParams, "params must hold the settings record");
        }
        return guarded([&]() -> RpcResult {
            state.applyParams(params["params"]);
            return toJson(state.params().get());
        });
    });

    dispatcher.addSync("applyDefaultParams", [&state](const Json&) -> RpcResult {
        return guarded([&]() -> RpcResult { return toJson(state.applyDefaultParams()); });
    });

    dispatcher.addSync("applyFishing", [&state](const Json& params) -> RpcResult {
        if (!params.is_object() || !params.value("isFishing", Json()).is_boolean()) {
            return rpcFailure(RpcCode::invalidParams, "isFishing must be true or false");
        }
        return guarded([&]() -> RpcResult {
            state.applyFishing(params["isFishing"].get<bool>());
            return toJson(state.fishing().get());
        });
    });

    dispatcher.addSync("applyWorkLog", [&state](const Json& params) -> RpcResult {
        std::optional<CivilDate> date;
        if (params.is_object() && params.value("date", Json()).is_string()) {
            date = parseDateKey(params["date"].get<std::string>());
        }
        if (!date) return rpcFailure(RpcCode::invalidParams, "date must be a date key YYYY-MM-DD");
        const Json minutes = params.value("minutes", Json());
        if (!minutes.is_number() || !std::isfinite(minutes.get<double>()) || minutes.get<double>() < 0) {
            return rpcFailure(RpcCode::invalidParams, "minutes must be a number of at least 0");
        }
        const bool automatic = params.value("automatic", Json(false)) == Json(true);
        return guarded([&]() -> RpcResult {
            return toJson(state.applyWorkLog(*date, minutes.get<double>(),
                                             automatic ? WorkLogSource::automatic : WorkLogSource::manual));
        });
    });

    dispatcher.addSync("resumeAutomaticToday", [&state](const Json&) -> RpcResult {
        return guarded([&]() -> RpcResult {
            state.resumeAutomaticToday();
            return Json(nullptr);
        });
    });

    dispatcher.addSync("reloadParams", [&state](const Json&) -> RpcResult {
        state.reloadParams();
        return Json(nullptr);
    });

    dispatcher.addSync("reloadWorkLog", [&state](const Json&) -> RpcResult {
        state.reloadWorkLog();
        return Json(nullptr);
    });

    dispatcher.addSync("setDark", [&state](const Json& params) -> RpcResult {
        if (!params.is_object() || !params.value("isDark", Json()).is_boolean()) {
            return rpcFailure(RpcCode::invalidParams, "isDark must be true or false");
        }
        return guarded([&]() -> RpcResult {
            state.isDark().set(params["isDark"].get<bool>());
            return Json(state.isDark().get());
        });
    });
}

std::vector<Subscription> pushObservableChanges(AppState& state, PushSink& pushes) {
    std::vector<Subscription> subscriptions;
    subscriptions.push_back(
        state.params().subscribe([&pushes](const SalaryParams& value) { pushes.push("params", toJson(value)); }));
    subscriptions.push_back(
        state.fishing().subscribe([&pushes](const FishingState& value) { pushes.push("fishing", toJson(value)); }));
    subscriptions.push_back(
        state.workLog().subscribe([&pushes](const WorkLog& value) { pushes.push("workLog", toJson(value)); }));
    subscriptions.push_back(state.isDark().subscribe([&pushes](bool value) { pushes.push("isDark", Json(value)); }));
    return subscriptions;
}

} // namespace wt
