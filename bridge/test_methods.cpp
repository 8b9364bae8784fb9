/*
 * Registers test.setClock, which reads a finite number of milliseconds and pins the given clock at
 * that instant, cutting any fraction off toward zero.
 */
#include "bridge/test_methods.hpp"

#include "bridge/params_reader.hpp"

namespace wt {

void addTestMethods(Dispatcher& dispatcher, PinnedClock& clock) {
    dispatcher.addSync("test.setClock", [&clock](const Json& params) -> RpcResult {
        const double now = TRY(ParamsReader(params).number("now"));
        clock.set(static_cast<std::int64_t>(now));
        return Json(nullptr);
    });
}

} // namespace wt
