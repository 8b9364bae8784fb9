/*
 * Runs browser mode. It builds the host configuration, then puts the dispatcher, server, native
 * services and bridge session on one single-threaded io_context, starts listening, prints the page
 * address and runs until SIGINT or SIGTERM. The order matters: the session takes the server and
 * the services, and the server must start before its URL carries a real port.
 */
#include "host/browser_mode.hpp"

#include "bridge/bridge_session.hpp"
#include "host/browser_native_services.hpp"
#include "host/browser_server.hpp"
#include "host/startup_config.hpp"
#include "wagetick/build_info.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>

#include <csignal>
#include <iostream>
#include <memory>
#include <optional>

namespace wt {

int runBrowserMode(const CommandLine& line) {
    const std::string serviceOrigin =
        line.serviceOrigin.empty() ? std::string(buildInfo::serviceOrigin) : line.serviceOrigin;
    auto config = buildOnConfigThread([&serviceOrigin] { return buildHostConfig(serviceOrigin); });
    if (!config) {
        std::cerr << config.error().message << "\n";
        return startupFailureStatus;
    }

    // Concurrency hint 1: the core, the server and every connection share this one thread.
    boost::asio::io_context context{1};
    Dispatcher dispatcher;
    BrowserServer server(context, dispatcher,
                         BrowserServerOptions{line.port, makeSecret(), config->contentPolicy});
    BrowserNativeServices services(context, server);
    services.addAnswerMethod(dispatcher);
    SystemClock systemClock;
    std::optional<PinnedClock> testClock;
    // With --test-clock, a pinned clock starts at the current system time and is also handed to
    // the session as the settable clock; otherwise the system clock is used.
    if (line.testClock) testClock.emplace(systemClock.nowMs());
    const Clock& clock = testClock ? static_cast<const Clock&>(*testClock) : systemClock;
    std::unique_ptr<BridgeSession> session;
    try {
        session = std::make_unique<BridgeSession>(
            dispatcher, BridgeOptions{clock, services, server, testClock ? &*testClock : nullptr,
                                      context.get_executor(), serviceOrigin});
    } catch (const std::exception& error) {
        std::cerr << "wagetick: " << error.what() << "\n";
        // A session that throws while being built ends the process with status 1 before any port
        // is opened.
        return 1;
    }

    auto port = server.start();
    if (!port) {
        std::cerr << "wagetick: " << port.error().message << "\n";
        return 1;
    }
    std::cout << "Wagetick is served at " << server.pageUrl() << "\n" << std::flush;

    // A stop signal ends every connection first, so no call is cut off half-way through the core.
    boost::asio::signal_set stopSignals(context, SIGINT, SIGTERM);
    stopSignals.async_wait([&context, &server](const boost::system::error_code& error, int) {
        // An error here means the wait was cancelled rather than signalled, so nothing is stopped.
        if (error) return;
        // The stop coroutine finishes every connection before context.stop() lets run() return; a
        // failure inside stop is rethrown out of run().
        boost::asio::co_spawn(context, server.stop(), [&context](std::exception_ptr failure) {
            context.stop();
            if (failure) std::rethrow_exception(failure);
        });
    });
    context.run();
    return 0;
}

} // namespace wt
