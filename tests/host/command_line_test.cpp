/*
 * Table tests of parseCommandLine. App-mode cases check the mode, port, test clock and service
 * origin. Status cases check the output format, watch and the pinned test instant. A final list of
 * argument lines must each fail with invalidArgument.
 */
#include "host/command_line.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace wt {
namespace {

TEST(CommandLine, ReadsTheModes) {
    using Mode = CommandLine::Mode;
    struct Case {
        std::vector<const char*> args;
        Mode mode;
        std::uint16_t port;
        bool testClock;
        // Defaults to empty, so cases that omit it expect no service origin.
        std::string serviceOrigin = {};
    };
    // With no arguments the mode is desktop. --port works either as two words or as --port=value,
    // in any order with --serve. --help and --version decide the mode even when --serve is also
    // given.
    const Case cases[] = {
        {{}, Mode::desktop, 0, false},
        {{"--serve"}, Mode::serve, 0, false},
        {{"--serve", "--port", "8080"}, Mode::serve, 8080, false},
        {{"--port=9000", "--serve", "--test-clock"}, Mode::serve, 9000, true},
        {{"--help"}, Mode::help, 0, false},
        {{"--serve", "--version"}, Mode::version, 0, false},
        {{"--serve", "--service-origin", "http://127.0.0.1:9999"},
         Mode::serve,
         0,
         false,
         "http://127.0.0.1:9999"},
        {{"--serve", "--service-origin=https://api.example.com"},
         Mode::serve,
         0,
         false,
         "https://api.example.com"},
    };
    for (const auto& c : cases) {
        // Labels each case by its argument count followed by its first argument, or the count
        // alone when there are none.
        SCOPED_TRACE(testing::PrintToString(c.args.size()) + (c.args.empty() ? "" : c.args[0]));
        auto line = parseCommandLine(c.args);
        ASSERT_TRUE(line.hasValue()) << line.error().message;
        EXPECT_EQ(line->mode, c.mode);
        EXPECT_EQ(line->port, c.port);
        EXPECT_EQ(line->testClock, c.testClock);
        EXPECT_EQ(line->serviceOrigin, c.serviceOrigin);
    }
}

TEST(CommandLine, ReadsStatus) {
    using Format = CommandLine::StatusFormat;
    const struct {
        std::vector<const char*> args;
        Format format;
        bool watch;
        // A pinned instant in milliseconds. It is empty unless --test-now was given.
        std::optional<std::int64_t> testNowMs;
    } cases[] = {
        {{"status"}, Format::text, false, std::nullopt},
        {{"status", "--format", "json"}, Format::json, false, std::nullopt},
        {{"status", "--watch", "--format=text"}, Format::text, true, std::nullopt},
        {{"status", "--test-now", "1772591400000", "--watch"}, Format::text, true, 1772591400000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.size());
        auto line = parseCommandLine(c.args);
        ASSERT_TRUE(line.hasValue()) << line.error().message;
        EXPECT_EQ(line->mode, CommandLine::Mode::status);
        EXPECT_EQ(line->statusFormat, c.format);
        EXPECT_EQ(line->watch, c.watch);
        EXPECT_EQ(line->testNowMs, c.testNowMs);
    }
    // --help after status switches to help mode instead of being refused.
    EXPECT_EQ(parseCommandLine(std::vector<const char*>{"status", "--help"})->mode, CommandLine::Mode::help);
}

TEST(CommandLine, RefusesWhatItCannotRead) {
    // Refused lines: --port with no value, above 65535, with trailing junk or negative;
    // --test-clock, --port or --service-origin without --serve; an unknown flag; a service origin
    // that is missing or not http(s); a status format other than text or json; an app flag after
    // status; and status placed after --serve.
    const std::vector<std::vector<const char*>> cases = {
        {"--serve", "--port"},
        {"--serve", "--port", "65536"},
        {"--serve", "--port", "80x"},
        {"--serve", "--port", "-1"},
        {"--test-clock"},
        {"--port", "80"},
        {"--frobnicate"},
        {"--serve", "--service-origin"},
        {"--serve", "--service-origin", "ftp://127.0.0.1"},
        {"--service-origin", "http://127.0.0.1:9999"},
        {"status", "--format", "xml"},
        {"status", "--format"},
        {"status", "--serve"},
        {"status", "--test-now", "soon"},
        {"--serve", "status"},
    };
    for (const auto& args : cases) {
        // The last argument is usually the one at fault, so it labels the case.
        SCOPED_TRACE(args.back());
        auto line = parseCommandLine(args);
        ASSERT_FALSE(line.hasValue());
        EXPECT_EQ(line.error().code, ErrorCode::invalidArgument);
    }
}

} // namespace
} // namespace wt
