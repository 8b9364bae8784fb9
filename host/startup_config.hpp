#pragma once
// The configuration the window is built from, made once at start-up on its own thread with an
// 8 MiB stack while the main thread waits.

#include "base/result.hpp"

#include <functional>
#include <string>
#include <string_view>

namespace wt {

struct HostConfig {
    std::string contentPolicy; // sent with the entry page
    std::string startupScript; // runs in every page before the interface's own script
};

// Reads the stored files; throws when the built interface is not in the table.
HostConfig buildHostConfig(std::string_view serviceOrigin);

inline constexpr int startupFailureStatus = 101;

// Runs `build` on a thread with an 8 MiB stack and waits for it. A thread that cannot be made
// (unavailable) and a build that throws (internal) come back as errors whose message is the line
// to print.
Result<HostConfig> buildOnConfigThread(const std::function<HostConfig()>& build);

} // namespace wt
