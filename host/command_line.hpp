#pragma once
// What the command line asks for: the desktop window (no arguments), browser mode, `status` (today's
// line for a panel bar), help or version.

#include "base/result.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace wt {

struct CommandLine {
    enum class Mode { desktop, serve, status, help, version };
    enum class StatusFormat { text, json };
    Mode mode = Mode::desktop;
    std::uint16_t port = 0; // 0: any free port
    bool testClock = false;
    // The account service to talk to instead of the build's (browser mode only); empty: the build's.
    std::string serviceOrigin;
    // `status` only.
    StatusFormat statusFormat = StatusFormat::text;
    bool watch = false;
    // For tests: the instant to evaluate (ms since the epoch); with watch it moves on from there.
    std::optional<std::int64_t> testNowMs;
};

// invalidArgument, with the line to print, for arguments it cannot read.
Result<CommandLine> parseCommandLine(std::span<const char* const> args);

std::string usageText();

} // namespace wt
