/*
 * Registers params.apply and params.reset. Each answers the record the state holds after the
 * change, and any failure from reading the params or from the state passes out unchanged through
 * TRY.
 */
#include "bridge/params_methods.hpp"

#include "bridge/params_reader.hpp"

namespace wt {

void addParamsMethods(Dispatcher& dispatcher, AppState& state) {
    dispatcher.addSync("params.apply", [&state](const Json& params) -> RpcResult {
        const Json record = TRY(ParamsReader(params).value("params"));
        return toJson(TRY(state.applyParams(record)));
    });

    dispatcher.addSync("params.reset", [&state](const Json&) -> RpcResult {
        return toJson(TRY(state.applyDefaultParams()));
    });
}

} // namespace wt
