#pragma once
// The slacking-off timer as a call.
//
// fishing.set {isFishing: boolean} -> FishingState {isFishing, startAt}.

#include "bridge/dispatcher.hpp"
#include "store/app_state.hpp"

namespace wt {

void addFishingMethods(Dispatcher& dispatcher, AppState& state);

} // namespace wt
