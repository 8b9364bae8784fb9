#include "bridge/app_methods.hpp"

namespace wt {

void addAppMethods(Dispatcher& dispatcher) {
    dispatcher.addSync("app.version", [](const Json&) -> RpcResult { return Json(kAppVersion); });
}

} // namespace wt
