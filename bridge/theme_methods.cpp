/*
 * Registers theme.set, which stores the flag in the state's observable and answers the value read
 * back after the set.
 */
#include "bridge/theme_methods.hpp"

#include "bridge/params_reader.hpp"

namespace wt {

void addThemeMethods(Dispatcher& dispatcher, AppState& state) {
    dispatcher.addSync("theme.set", [&state](const Json& params) -> RpcResult {
        state.isDark().set(TRY(ParamsReader(params).boolean("isDark")));
        return Json(state.isDark().get());
    });
}

} // namespace wt
