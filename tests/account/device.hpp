#pragma once
// One installation of the app as the account tests need it: its own data folder and store, a
// pinned clock, and the real client, sync and session talking to a service origin.

#include "account/beast_transport.hpp"
#include "account/cloud_sync.hpp"
#include "account/service_client.hpp"
#include "account/session.hpp"
#include "store/app_state.hpp"
#include "store/local_store.hpp"
#include "tests/account/run_coroutine.hpp"
#include "tests/support/temp_folder.hpp"

#include <gtest/gtest.h>

namespace wt::testing {

class Device {
  public:
    // `limit` is the client's time limit for one request.
    Device(boost::asio::io_context& io, const std::string& origin, std::int64_t nowMs,
           std::chrono::milliseconds limit = serviceTimeLimit)
        : m_io(io), clock(nowMs),
          client(io.get_executor(), makeBeastTransport(io.get_executor(), origin, limit), tokens, limit),
          sync(io.get_executor(), *store, clock, client), state(*store, clock, sync),
          session(io.get_executor(), *store, clock, client, sync, state, prompts()) {
        sync.attach(state);
    }

    template <typename T> T run(boost::asio::awaitable<T> task) { return runToEnd(m_io, std::move(task)); }
    void run(boost::asio::awaitable<void> task) { runToEnd(m_io, std::move(task)); }

    // Signs in with the code the console sender hands back.
    void signIn(const std::string& phone) {
        const std::string code = run(session.sendLoginCode(phone));
        ASSERT_EQ(code.size(), 6u) << session.view().get().loginError;
        ASSERT_TRUE(run(session.submitLogin(phone, code))) << session.view().get().loginError;
        ASSERT_EQ(session.view().get().authState, AuthState::signedIn);
    }
    // The queued writes of the current owner.
    std::size_t pending() const { return SyncOutbox(*store, clock, currentOwner(*store)).entries().size(); }
    std::string raw(std::string_view key) const { return store->getRaw(key).value_or("(absent)"); }

  private:
    static SessionPrompts prompts() {
        return {[](std::string) -> boost::asio::awaitable<bool> { co_return true; }, [](std::string) {}};
    }
    boost::asio::io_context& m_io;
    TempFolder m_folder;

  public:
    PinnedClock clock;
    std::unique_ptr<LocalStore> store = std::move(LocalStore::open(m_folder.file())).value();
    TokenStore tokens{*store};
    ServiceClient client;
    CloudSync sync;
    AppState state;
    Session session;
};

} // namespace wt::testing
