/*
 * Registers app.version, which answers the build's version text and reads no other state.
 */
#include "bridge/app_methods.hpp"

#include "wagetick/build_info.hpp"

#include <string>

namespace wt {

void addAppMethods(Dispatcher& dispatcher) {
    dispatcher.addSync("app.version",
                       [](const Json&) -> RpcResult { return Json(std::string(buildInfo::version)); });
}

} // namespace wt
