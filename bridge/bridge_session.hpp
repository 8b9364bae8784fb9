#pragma once
// Everything the interface can reach in the core, behind one dispatcher: the calls, the actions
// and the pushes of every change. Made, used and destroyed on the core thread.

#include "base/clock.hpp"
#include "bridge/dispatcher.hpp"
#include "bridge/native_services.hpp"
#include "bridge/push_sink.hpp"

#include <boost/asio/any_io_executor.hpp>

#include <memory>
#include <string>

namespace wt {

class LocalStore;

struct BridgeOptions {
    const Clock& clock;
    NativeServices& services;
    PushSink& pushes;
    // Set only in browser mode started for tests: test.setClock {now} pins this clock.
    PinnedClock* settableClock = nullptr;
    // The core's executor and the account service's origin (the build setting). Without an
    // executor the data stays the guest's: no account methods, nothing is queued for the cloud.
    boost::asio::any_io_executor executor = {};
    std::string serviceOrigin = {};
};

class BridgeSession {
  public:
    // Over the store in the user's data folder; throws when it cannot be opened. Registers every
    // method on `dispatcher`, which must outlive the session.
    BridgeSession(Dispatcher& dispatcher, BridgeOptions options);
    // The same over a store already open.
    BridgeSession(Dispatcher& dispatcher, BridgeOptions options, std::unique_ptr<LocalStore> store);
    BridgeSession(const BridgeSession&) = delete;
    BridgeSession& operator=(const BridgeSession&) = delete;
    ~BridgeSession();

    // The network came back: the queued cloud writes are pushed now instead of at the next timer.
    void networkReturned();

  private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace wt
