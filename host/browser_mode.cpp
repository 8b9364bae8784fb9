#include "host/browser_mode.hpp"

#include "bridge/bridge_session.hpp"
#include "host/browser_native_services.hpp"
#include "host/browser_server.hpp"
#include "host/startup_config.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>

#include <csignal>
#include <iostream>
#include <memory>
#include <optional>

namespace wt {

int runBrowserMode(const CommandLine& line) {
    auto config = buildOnConfigThread([] { return buildHostConfig(WAGETICK_SERVICE_ORIGIN); });
    if (!config) {
        std::cerr << config.error().message << "\n";
        return kStartupFailureStatus;
    }

    boost::asio::io_context context{1};
    Dispatcher dispatcher;
    BrowserServer server(context, dispatcher, BrowserServerOptions{line.port, makeSecret(), config->contentPolicy});
    BrowserNativeServices services(context, server);
    services.addAnswerMethod(dispatcher);
    SystemClock systemClock;
    std::optional<PinnedClock> testClock;
    if (line.testClock) testClock.emplace(systemClock.nowMs());
    const Clock& clock = testClock ? static_cast<const Clock&>(*testClock) : systemClock;
    std::unique_ptr<BridgeSession> session;
    try {
        session = std::make_unique<BridgeSession>(dispatcher,
                                                  BridgeOptions{clock, services, server, testClock ? &*testClock : nullptr,
                                                                context.get_executor(), WAGETICK_SERVICE_ORIGIN});
    } catch (const std::exception& error) {
        std::cerr << "wagetick: " << error.what() << "\n";
        return 1;
    }

    auto port = server.start();
    if (!port) {
        std::cerr << "wagetick: " << port.error().message << "\n";
        return 1;
    }
    std::cout << "Wagetick is served at " << server.pageUrl() << "\n" << std::flush;

    boost::asio::signal_set stopSignals(context, SIGINT, SIGTERM);
    stopSignals.async_wait([&context](const boost::system::error_code&, int) { context.stop(); });
    context.run();
    return 0;
}

} // namespace wt
