/*
 * Parses the command line and hands control to one mode: help and version print and exit 0, serve
 * and status return their own exit status, and desktop opens the window.
 */
#include "host/app_identity.hpp"
#include "host/browser_mode.hpp"
#include "host/command_line.hpp"
#include "host/desktop_app.hpp"
#include "host/status_command.hpp"
#include "wagetick/build_info.hpp"

#include <iostream>
#include <span>

int main(int argc, char** argv) {
    // The span skips argv[0], the program's own name.
    auto line =
        wt::parseCommandLine(std::span<const char* const>(argv + 1, static_cast<std::size_t>(argc - 1)));
    if (!line) {
        std::cerr << "wagetick: " << line.error().message << "\n\n" << wt::usageText();
        // Status 2 marks a command line that cannot be read.
        return 2;
    }
    switch (line->mode) {
    case wt::CommandLine::Mode::help:
        std::cout << wt::usageText() << "\nHome page: " << wt::buildInfo::homePage << "\n";
        return 0;
    case wt::CommandLine::Mode::version:
        std::cout << wt::identity::packageName << " " << wt::buildInfo::version << "\n";
        return 0;
    case wt::CommandLine::Mode::serve: return wt::runBrowserMode(*line);
    case wt::CommandLine::Mode::status: return wt::runStatus(*line);
    case wt::CommandLine::Mode::desktop: break;
    }
    return wt::runDesktop();
}
