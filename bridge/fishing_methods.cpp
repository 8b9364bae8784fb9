/*
 * Registers fishing.set, which requires a boolean isFishing and answers the state that
 * AppState::applyFishing returns.
 */
#include "bridge/fishing_methods.hpp"

#include "bridge/params_reader.hpp"

namespace wt {

void addFishingMethods(Dispatcher& dispatcher, AppState& state) {
    dispatcher.addSync("fishing.set", [&state](const Json& params) -> RpcResult {
        const bool isFishing = TRY(ParamsReader(params).boolean("isFishing"));
        return toJson(TRY(state.applyFishing(isFishing)));
    });
}

} // namespace wt
