/*
 * Checks that accessibilityBusReachable reports a bus only when one of the three environment
 * fields leads to one. Going by the case names, the fields hold the accessibility bus address, the
 * session bus address and the runtime folder. A bare environment and a runtime folder with no
 * socket count as unreachable. A runtime folder holding a bound Unix socket named "bus", or either
 * address set, counts as reachable.
 */
#include "host/accessibility_bus.hpp"

#include "tests/support/temp_folder.hpp"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace wt {
namespace {

TEST(AccessibilityBus, IsReachableThroughItsAddressOrASessionBus) {
    testing::TempFolder withBus;
    testing::TempFolder withoutBus;
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = (withBus.path() / "bus").string();
    // sun_path has a fixed size and must also hold the terminating NUL, so a temp folder with a
    // very long path fails here instead of being cut short.
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    // Binding creates the socket file at <folder>/bus. The socket is never put into listening
    // state, and it stays open until the end of the test.
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const std::string busRuntime = withBus.path().string();
    const std::string plainRuntime = withoutBus.path().string();

    const struct {
        const char* name;
        BusEnvironment environment;
        bool reachable;
    } cases[] = {
        {"a bare X server", {"", "", ""}, false},
        {"a runtime folder without a bus", {"", "", plainRuntime}, false},
        {"the session bus socket", {"", "", busRuntime}, true},
        {"a session bus address", {"", "unix:path=/run/user/1000/bus", ""}, true},
        {"the accessibility bus named", {"unix:path=/tmp/a11y", "", ""}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(accessibilityBusReachable(c.environment), c.reachable);
    }
    ::close(listener);
}

} // namespace
} // namespace wt
