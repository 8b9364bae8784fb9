#pragma once
// `wagetick --serve`: the same interface and core for a browser, on 127.0.0.1 only. The core runs
// on the calling thread. Answers the process's exit status.

#include "host/command_line.hpp"

namespace wt {

int runBrowserMode(const CommandLine& line);

} // namespace wt
