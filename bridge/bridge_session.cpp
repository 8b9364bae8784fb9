#include "bridge/bridge_session.hpp"

#include "bridge/app_methods.hpp"

namespace wt {

struct BridgeSession::Impl {
    explicit Impl(BridgeOptions o) : options(o) {}
    BridgeOptions options;
};

BridgeSession::BridgeSession(Dispatcher& dispatcher, BridgeOptions options) : m_impl(std::make_unique<Impl>(options)) {
    addAppMethods(dispatcher, options.services);
    if (PinnedClock* clock = options.settableClock) {
        dispatcher.addSync("test.setClock", [clock](const Json& params) -> RpcResult {
            if (!params.is_object() || !params.value("now", Json()).is_number()) {
                return rpcFailure(RpcCode::invalidParams, "now must be milliseconds since 1970");
            }
            clock->set(static_cast<std::int64_t>(params["now"].get<double>()));
            return Json(clock->nowMs());
        });
    }
}

BridgeSession::~BridgeSession() = default;

} // namespace wt
