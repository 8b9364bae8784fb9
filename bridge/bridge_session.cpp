#include "bridge/bridge_session.hpp"

#include "bridge/app_methods.hpp"
#include "bridge/calendar_methods.hpp"
#include "bridge/clock_methods.hpp"
#include "bridge/dialog_methods.hpp"
#include "bridge/extra_income_methods.hpp"
#include "bridge/fishing_methods.hpp"
#include "bridge/overview_methods.hpp"
#include "bridge/params_methods.hpp"
#include "bridge/settings_methods.hpp"
#include "bridge/state_methods.hpp"
#include "bridge/test_methods.hpp"
#include "bridge/theme_methods.hpp"
#include "bridge/wishlist_methods.hpp"
#include "bridge/work_log_methods.hpp"
#include "store/app_state.hpp"
#include "store/cloud_handoff.hpp"
#include "store/database_path.hpp"
#include "store/local_store.hpp"
#include "store/wishlist_store.hpp"

#include <stdexcept>

namespace wt {

namespace {

std::unique_ptr<LocalStore> openLocalStore() {
    auto path = defaultDatabasePath();
    if (!path) throw std::runtime_error("no data folder: neither XDG_DATA_HOME nor HOME names an absolute folder");
    auto store = LocalStore::open(*path);
    if (!store) throw std::runtime_error("cannot open " + path->string() + ": " + store.error().message);
    return std::move(store.value());
}

} // namespace

struct BridgeSession::Impl {
    Impl(const Clock& clock, std::unique_ptr<LocalStore> s)
        : store(std::move(s)), state(*store, clock, cloud), wishlist(*store, clock, cloud) {}

    std::unique_ptr<LocalStore> store;
    GuestCloudHandoff cloud;
    AppState state;
    WishlistStore wishlist;
    std::vector<Subscription> pushes;
};

BridgeSession::BridgeSession(Dispatcher& dispatcher, BridgeOptions options)
    : BridgeSession(dispatcher, options, openLocalStore()) {}

BridgeSession::BridgeSession(Dispatcher& dispatcher, BridgeOptions options, std::unique_ptr<LocalStore> store)
    : m_impl(std::make_unique<Impl>(options.clock, std::move(store))) {
    AppState& state = m_impl->state;
    addAppMethods(dispatcher);
    addDialogMethods(dispatcher, options.services);
    addStateMethods(dispatcher, state, options.clock);
    addClockMethods(dispatcher, state, options.clock);
    addParamsMethods(dispatcher, state);
    addFishingMethods(dispatcher, state);
    addWorkLogMethods(dispatcher, state);
    addThemeMethods(dispatcher, state);
    addCalendarMethods(dispatcher, state, options.clock);
    addSettingsMethods(dispatcher, state, options.clock);
    addExtraIncomeMethods(dispatcher, state, options.clock);
    addOverviewMethods(dispatcher, state, options.clock);
    addWishlistMethods(dispatcher, state, m_impl->wishlist);
    if (options.settableClock) addTestMethods(dispatcher, *options.settableClock);
    m_impl->pushes = pushStateChanges(state, options.pushes);
}

BridgeSession::~BridgeSession() = default;

} // namespace wt
