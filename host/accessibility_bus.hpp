#pragma once
// Whether assistive technologies can reach the program. GTK and the web process each look for the
// accessibility bus at start-up; where none can be reached (a bare X server without a session bus)
// both print a warning the user can do nothing about. Then the program turns their accessibility
// off instead; wherever a bus can be reached, nothing changes.

#include <filesystem>
#include <string_view>

namespace wt {

struct BusEnvironment {
    std::string_view atSpiBusAddress;   // AT_SPI_BUS_ADDRESS
    std::string_view sessionBusAddress; // DBUS_SESSION_BUS_ADDRESS
    std::string_view runtimeDir;        // XDG_RUNTIME_DIR, whose `bus` socket is the session bus
};

// True when the accessibility bus is named, or a session bus (which starts it) can be reached.
bool accessibilityBusReachable(const BusEnvironment& environment);

// Before the toolkit starts: without a reachable bus sets GTK_A11Y=none and an empty
// WEBKIT_A11Y_BUS_ADDRESS, each unless already set. Answers whether the bus is reachable.
bool chooseAccessibility();

} // namespace wt
