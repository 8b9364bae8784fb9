#include "bridge/bridge_session.hpp"

#include "bridge/app_methods.hpp"
#include "bridge/clock_methods.hpp"
#include "bridge/state_methods.hpp"
#include "store/app_state.hpp"
#include "store/cloud_handoff.hpp"
#include "store/database_path.hpp"
#include "store/local_store.hpp"
#include "store/message_port.hpp"

#include <stdexcept>

namespace wt {

namespace {

// A refused save reaches the user through the native message box.
class ServicesMessagePort final : public MessagePort {
  public:
    explicit ServicesMessagePort(NativeServices& services) : m_services(services) {}
    void showMessage(const std::string& text) override { m_services.message(text); }

  private:
    NativeServices& m_services;
};

std::unique_ptr<LocalStore> openLocalStore() {
    auto path = defaultDatabasePath();
    if (!path) throw std::runtime_error("no data folder: neither XDG_DATA_HOME nor HOME names an absolute folder");
    auto store = LocalStore::open(*path);
    if (!store) throw std::runtime_error("cannot open " + path->string() + ": " + store.error().message);
    return std::move(store.value());
}

} // namespace

struct BridgeSession::Impl {
    explicit Impl(BridgeOptions o)
        : options(o), store(openLocalStore()), messages(o.services), state(*store, o.clock, cloud, messages) {}

    BridgeOptions options;
    std::unique_ptr<LocalStore> store;
    GuestCloudHandoff cloud;
    ServicesMessagePort messages;
    AppState state;
    std::vector<Subscription> pushes;
};

BridgeSession::BridgeSession(Dispatcher& dispatcher, BridgeOptions options) : m_impl(std::make_unique<Impl>(options)) {
    addAppMethods(dispatcher, options.services);
    addStateMethods(dispatcher, m_impl->state);
    addClockMethods(dispatcher, m_impl->state, options.clock);
    m_impl->pushes = pushObservableChanges(m_impl->state, options.pushes);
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
