/*
 * Decides, before the toolkit starts, whether an accessibility bus can be reached from three
 * environment variables and the runtime directory's socket. Where none can be reached, it switches
 * off accessibility for both GTK and WebKit.
 */
#include "host/accessibility_bus.hpp"

#include <cstdlib>
#include <system_error>

namespace wt {

bool accessibilityBusReachable(const BusEnvironment& environment) {
    if (!environment.atSpiBusAddress.empty() || !environment.sessionBusAddress.empty()) return true;
    // Without a runtime directory there is no place to look for the session socket, so the bus
    // counts as unreachable.
    if (environment.runtimeDir.empty()) return false;
    std::error_code error;
    return std::filesystem::is_socket(std::filesystem::path(environment.runtimeDir) / "bus", error);
}

bool chooseAccessibility() {
    const auto value = [](const char* name) -> std::string_view {
        const char* text = std::getenv(name);
        return text ? text : "";
    };
    const bool reachable = accessibilityBusReachable(
        {value("AT_SPI_BUS_ADDRESS"), value("DBUS_SESSION_BUS_ADDRESS"), value("XDG_RUNTIME_DIR")});
    if (!reachable) {
        // The last argument 0 keeps any value the user already set.
        setenv("GTK_A11Y", "none", 0);
        // WebKit hands the web process this address instead of looking for the bus; empty: none.
        setenv("WEBKIT_A11Y_BUS_ADDRESS", "", 0);
    }
    return reachable;
}

} // namespace wt
