#pragma once
// The settings as calls.
//
// params.apply {params: object} -> Params, the record stored. A refused record answers
// INVALID_ARGUMENT with the user-facing message ("发薪日须为1到31日", ..., "参数无效" when the
// refusal has none); a failed write answers the store's code and message.
// params.reset {} -> Params, the defaults.

#include "bridge/dispatcher.hpp"
#include "store/app_state.hpp"

namespace wt {

void addParamsMethods(Dispatcher& dispatcher, AppState& state);

} // namespace wt
