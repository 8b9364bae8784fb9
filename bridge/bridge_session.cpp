/*
 * Builds the core that the interface reaches through one dispatcher. It opens the local store,
 * then builds the token store, service client and cloud sync only when an executor is given, then
 * the app state and wishlist over whichever cloud hand-off applies. Impl's field order fixes the
 * construction order: the store comes before the account core, and the account core comes before
 * the state that hands its changes to the sync. The constructor registers every method group and
 * keeps the push subscriptions. With an account it also adds the account calls and pushes and
 * starts the periodic flush.
 */
#include "bridge/bridge_session.hpp"

#include "account/beast_transport.hpp"
#include "account/cloud_sync.hpp"
#include "account/service_client.hpp"
#include "account/session.hpp"
#include "bridge/account_methods.hpp"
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

// Resolves the default database path and opens it there. A missing data folder or a failed open
// throws, so the one-argument constructor never yields a session without a store.
std::unique_ptr<LocalStore> openLocalStore() {
    auto path = defaultDatabasePath();
    if (!path)
        throw std::runtime_error("no data folder: neither XDG_DATA_HOME nor HOME names an absolute folder");
    auto store = LocalStore::open(*path);
    if (!store) throw std::runtime_error("cannot open " + path->string() + ": " + store.error().message);
    return std::move(store.value());
}

} // namespace

// The client and the sync, made before the state that hands its changes to the sync.
struct AccountCore {
    // Members initialise in declaration order: the tokens over the store, then the client that
    // uses them, then the sync that uses the client. Reordering the fields would pass objects
    // along before they are built.
    AccountCore(const BridgeOptions& options, LocalStore& store)
        : tokens(store),
          client(options.executor,
                 makeBeastTransport(options.executor, options.serviceOrigin, serviceTimeLimit), tokens),
          sync(options.executor, store, options.clock, client) {}

    TokenStore tokens;
    ServiceClient client;
    CloudSync sync;
};

struct BridgeSession::Impl {
    // store is declared first, so *store is valid when account, state and wishlist are built.
    // guest and account precede state, so handoff() can already choose between them when state and
    // wishlist take it.
    Impl(const BridgeOptions& options, std::unique_ptr<LocalStore> s)
        : store(std::move(s)),
          account(options.executor ? std::make_unique<AccountCore>(options, *store) : nullptr),
          state(*store, options.clock, handoff()), wishlist(*store, options.clock, handoff()) {
        // Guest mode stops here: the sync is not attached and no Session is made, so session stays
        // null and the account registration below is skipped.
        if (!account) return;
        account->sync.attach(state);
        // Each lambda binds to the NativeServices object itself, not to the options copy, which
        // ends with the constructor.
        SessionPrompts prompts{
            [&services = options.services](std::string text) { return services.confirm(std::move(text)); },
            [&services = options.services](std::string text) { services.message(std::move(text)); }};
        session = std::make_unique<Session>(options.executor, *store, options.clock, account->client,
                                            account->sync, state, std::move(prompts));
    }

    // The cloud sync when the session can reach the service, else the guest hand-off.
    CloudHandoff& handoff() { return account ? static_cast<CloudHandoff&>(account->sync) : guest; }

    std::unique_ptr<LocalStore> store;
    GuestCloudHandoff guest;
    std::unique_ptr<AccountCore> account;
    AppState state;
    WishlistStore wishlist;
    std::unique_ptr<Session> session;
    std::vector<Subscription> pushes;
};

BridgeSession::BridgeSession(Dispatcher& dispatcher, BridgeOptions options)
    : BridgeSession(dispatcher, options, openLocalStore()) {}

// The method groups are registered before any push is subscribed. The account calls come only when
// the account core exists, because they need the Session that Impl made alongside it.
BridgeSession::BridgeSession(Dispatcher& dispatcher, BridgeOptions options, std::unique_ptr<LocalStore> store)
    : m_impl(std::make_unique<Impl>(options, std::move(store))) {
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
    // The test clock call exists only when a settable clock was supplied.
    if (options.settableClock) addTestMethods(dispatcher, *options.settableClock);
    // The state subscriptions are kept in Impl, so they last as long as the session.
    m_impl->pushes = pushStateChanges(state, options.pushes);
    if (auto* account = m_impl->account.get()) {
        addAccountMethods(dispatcher, *m_impl->session, account->sync, account->client, *m_impl->store,
                          options.services);
        // Account subscriptions are appended rather than assigned, so the state subscriptions
        // stored above stay.
        for (auto& subscription : pushAccountChanges(*m_impl->session, account->sync, options.pushes))
            m_impl->pushes.push_back(std::move(subscription));
        // The periodic flush starts last, after every call and push is in place.
        account->sync.startPeriodicFlush();
    }
}

BridgeSession::~BridgeSession() = default;

void BridgeSession::networkReturned() {
    // In guest mode there is no sync, so a returning network does nothing.
    if (m_impl->account) m_impl->account->sync.requestFlush();
}

} // namespace wt
