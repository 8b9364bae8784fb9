/*
 * Parses the arguments into a CommandLine. A leading "status" hands the rest to a separate parser
 * for the status subcommand; otherwise the window and --serve options are read. --help and
 * --version end parsing at once, so later arguments are not checked. Serve-only options are
 * refused after the loop unless --serve appeared somewhere. Every error is invalidArgument with
 * the line to print.
 */
#include "host/command_line.hpp"

#include <charconv>
#include <string_view>

namespace wt {

namespace {

Unexpected<Error> invalid(std::string message) {
    return failure(ErrorCode::invalidArgument, std::move(message));
}

// The value of `--name VALUE` or `--name=VALUE` at args[i] (moving i past it), or none when args[i]
// is another argument.
Result<std::optional<std::string_view>> optionValue(std::span<const char* const> args, std::size_t& i,
                                                    std::string_view name) {
    // With name "--format": "--format json" yields "json" and moves i onto the value,
    // "--format=json" yields "json", "--formatx" yields none, and a trailing "--format" is an
    // error.
    std::string_view arg = args[i];
    if (arg == name) {
        if (i + 1 == args.size()) return invalid(std::string(name) + " needs a value");
        return std::optional<std::string_view>(args[++i]);
    }
    // Requiring '=' right after the name keeps a longer option sharing the prefix from matching.
    if (arg.starts_with(name) && arg.substr(name.size()).starts_with('='))
        return std::optional<std::string_view>(arg.substr(name.size() + 1));
    return std::optional<std::string_view>();
}

// Repeated options overwrite earlier ones, so the last one wins; --help anywhere answers help, and
// any unknown argument is refused.
Result<CommandLine> parseStatus(std::span<const char* const> args) {
    CommandLine line;
    line.mode = CommandLine::Mode::status;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        if (arg == "--help" || arg == "-h") {
            line.mode = CommandLine::Mode::help;
            return line;
        }
        if (arg == "--watch") {
            line.watch = true;
        } else if (auto format = TRY(optionValue(args, i, "--format"))) {
            if (*format == "text") {
                line.statusFormat = CommandLine::StatusFormat::text;
            } else if (*format == "json") {
                line.statusFormat = CommandLine::StatusFormat::json;
            } else {
                return invalid("--format needs text or json, got " + std::string(*format));
            }
        } else if (auto at = TRY(optionValue(args, i, "--test-now"))) {
            std::int64_t ms = 0;
            // A signed parse accepts a leading '-', so "-5" parses and is then refused as
            // negative; trailing text such as "12x", or a value too large for int64, is refused
            // too.
            auto [end, error] = std::from_chars(at->data(), at->data() + at->size(), ms);
            if (error != std::errc() || end != at->data() + at->size() || ms < 0)
                return invalid("--test-now needs milliseconds since 1970, got " + std::string(*at));
            line.testNowMs = ms;
        } else {
            return invalid("unknown argument " + std::string(arg) + " for status");
        }
    }
    return line;
}

} // namespace

Result<CommandLine> parseCommandLine(std::span<const char* const> args) {
    // "status" counts only as the very first argument; anywhere else it is an unknown argument.
    if (!args.empty() && std::string_view(args[0]) == "status") return parseStatus(args.subspan(1));
    CommandLine line;
    // Tracked apart from the value because 0 is a valid port (any free port) and cannot mark
    // absence.
    bool portGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        if (arg == "--help" || arg == "-h") {
            line.mode = CommandLine::Mode::help;
            return line;
        }
        if (arg == "--version" || arg == "-V") {
            line.mode = CommandLine::Mode::version;
            return line;
        }
        if (arg == "--serve") {
            line.mode = CommandLine::Mode::serve;
        } else if (arg == "--test-clock") {
            line.testClock = true;
        } else if (arg == "--service-origin" || arg.starts_with("--service-origin=")) {
            std::string_view value;
            if (arg == "--service-origin") {
                if (i + 1 == args.size())
                    return invalid("--service-origin needs an http:// or https:// origin");
                value = args[++i];
            } else {
                // 17 is the length of "--service-origin=".
                value = arg.substr(17);
            }
            // Only the scheme is checked; the rest of the origin is taken as given.
            if (!value.starts_with("http://") && !value.starts_with("https://")) {
                return invalid("--service-origin needs an http:// or https:// origin, got " +
                               std::string(value));
            }
            line.serviceOrigin = value;
        } else if (arg == "--port" || arg.starts_with("--port=")) {
            std::string_view value;
            if (arg == "--port") {
                if (i + 1 == args.size()) return invalid("--port needs a number");
                value = args[++i];
            } else {
                // 7 is the length of "--port=".
                value = arg.substr(7);
            }
            unsigned number = 0;
            // The unsigned parse refuses a sign, trailing text and overflow, and the bound caps
            // the value at 65535; "0" is accepted.
            auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
            if (error != std::errc() || end != value.data() + value.size() || number > 65535) {
                return invalid("--port needs a number from 0 to 65535, got " + std::string(value));
            }
            line.port = static_cast<std::uint16_t>(number);
            portGiven = true;
        } else {
            return invalid("unknown argument " + std::string(arg));
        }
    }
    // Checked after the loop, so argument order does not matter: "--port 8080 --serve" is
    // accepted.
    if (line.mode != CommandLine::Mode::serve &&
        (portGiven || line.testClock || !line.serviceOrigin.empty())) {
        return invalid("--port, --test-clock and --service-origin go only with --serve");
    }
    return line;
}

// Exit codes 3 and 4 and every option listed here must agree with what parseCommandLine and the
// status mode actually do.
std::string usageText() {
    return "Usage: wagetick [--serve [--port N] [--test-clock] [--service-origin URL]]\n"
           "       wagetick status [--format text|json] [--watch]\n"
           "\n"
           "Without arguments, opens the Wagetick window.\n"
           "\n"
           "  status         print today's amount, the state of the day and the countdown in one line,\n"
           "                 read from the local data without changing it (exit 3: no data yet,\n"
           "                 4: the data cannot be read)\n"
           "  --format json  the same as one JSON object a line\n"
           "  --watch        a new line every second until stopped, for panel bars\n"
           "  --test-now MS  evaluate status at this instant, ms since 1970 (for tests only)\n"
           "  --serve        serve the interface to a browser on 127.0.0.1 and print its address\n"
           "  --port N       the port to serve on (default: any free port)\n"
           "  --test-clock   let requests set the clock (for tests only)\n"
           "  --service-origin URL\n"
           "                 the account service to sign in to and sync with (default: the build's)\n"
           "  --help         show this text\n"
           "  --version      show the version\n";
}

} // namespace wt
