// The service's pure rules, its configuration and the SQLite backup, without the HTTP front.

#include "service/api_error.hpp"
#include "service/client_address.hpp"
#include "service/gateway_sms_sender.hpp"
#include "service/http_framing.hpp"
#include "service/input_rules.hpp"
#include "service/service_config.hpp"
#include "service/sqlite_backup.hpp"
#include "service/sqlite_repository.hpp"
#include "service/write_rule.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <unistd.h>
#include <vector>

namespace wt::service {
namespace {

// Each row pins one code's wire text, HTTP status and canonical error together, so changing any of
// them breaks this test.
TEST(ApiCode, WireTextsStatusesAndCanonicalCodesStayAsClientsKnowThem) {
    struct Row {
        ApiCode code;
        const char* text;
        int status;
        ErrorCode canonical;
    };
    const Row rows[] = {
        {ApiCode::badRequest, "BAD_REQUEST", 400, ErrorCode::invalidArgument},
        {ApiCode::invalidPhone, "INVALID_PHONE", 400, ErrorCode::invalidArgument},
        {ApiCode::invalidPurpose, "INVALID_PURPOSE", 400, ErrorCode::invalidArgument},
        {ApiCode::invalidCode, "INVALID_CODE", 400, ErrorCode::invalidArgument},
        {ApiCode::codeExpired, "CODE_EXPIRED", 400, ErrorCode::failedPrecondition},
        {ApiCode::confirmRequired, "CONFIRM_REQUIRED", 400, ErrorCode::invalidArgument},
        {ApiCode::rateLimited, "RATE_LIMITED", 429, ErrorCode::resourceExhausted},
        {ApiCode::dailyLimit, "DAILY_LIMIT", 429, ErrorCode::resourceExhausted},
        {ApiCode::unauthorized, "UNAUTHORIZED", 401, ErrorCode::unauthenticated},
        {ApiCode::forbidden, "FORBIDDEN", 403, ErrorCode::permissionDenied},
        {ApiCode::notFound, "NOT_FOUND", 404, ErrorCode::notFound},
        {ApiCode::methodNotAllowed, "METHOD_NOT_ALLOWED", 405, ErrorCode::invalidArgument},
        {ApiCode::payloadTooLarge, "PAYLOAD_TOO_LARGE", 413, ErrorCode::resourceExhausted},
        {ApiCode::headersTooLarge, "HEADERS_TOO_LARGE", 431, ErrorCode::resourceExhausted},
        {ApiCode::uriTooLong, "URI_TOO_LONG", 414, ErrorCode::resourceExhausted},
        {ApiCode::notImplemented, "NOT_IMPLEMENTED", 501, ErrorCode::failedPrecondition},
        {ApiCode::invalidNickname, "INVALID_NICKNAME", 400, ErrorCode::invalidArgument},
        {ApiCode::invalidImage, "INVALID_IMAGE", 400, ErrorCode::invalidArgument},
        {ApiCode::imageTooLarge, "IMAGE_TOO_LARGE", 413, ErrorCode::resourceExhausted},
        {ApiCode::smsFailed, "SMS_FAILED", 502, ErrorCode::unavailable},
        {ApiCode::internal, "INTERNAL", 500, ErrorCode::internal},
        {ApiCode::unavailable, "UNAVAILABLE", 503, ErrorCode::unavailable},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(codeText(row.code), row.text);
        EXPECT_EQ(httpStatusOf(row.code), row.status);
        EXPECT_EQ(errorCodeOf(row.code), row.canonical);
    }
}

// Storage errors that may clear on retry map to 503; data loss and internal errors map to 500.
TEST(ApiCode, StorageFailuresReachTheClientAs503OrElse500) {
    struct Row {
        ErrorCode storage;
        ApiCode answered;
    };
    const Row rows[] = {
        {ErrorCode::unavailable, ApiCode::unavailable},
        {ErrorCode::deadlineExceeded, ApiCode::unavailable},
        {ErrorCode::resourceExhausted, ApiCode::unavailable},
        {ErrorCode::permissionDenied, ApiCode::unavailable},
        {ErrorCode::dataLoss, ApiCode::internal},
        {ErrorCode::internal, ApiCode::internal},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(errorCodeName(row.storage)));
        // The storage message is fed in to prove it never reaches the answer's message.
        auto answered = apiErrorOf({row.storage, "the database's own words"});
        EXPECT_EQ(answered.code, row.answered);
        EXPECT_EQ(answered.message.find("the database"), std::string::npos)
            << "the client gets words for a user";
    }
}

// Only a single chunked coding, in last place, is accepted; matching ignores case and surrounding
// spaces.
TEST(HttpFraming, TransferCodingsThatLeaveTheLengthAmbiguousAreRefused) {
    struct Row {
        const char* name;
        std::vector<std::pair<boost::beast::http::field, const char*>> fields;
        std::optional<ApiCode> refusal;
    };
    using boost::beast::http::field;
    // chunked followed by another coding, or given twice, is refused as 400; another coding before
    // a final chunked is 501; two header lines are read as one list; chunked together with
    // Content-Length is 400.
    const Row rows[] = {
        {"no coding", {{field::content_length, "2"}}, std::nullopt},
        {"chunked", {{field::transfer_encoding, "chunked"}}, std::nullopt},
        {"Chunked in capitals", {{field::transfer_encoding, " Chunked "}}, std::nullopt},
        {"gzip alone", {{field::transfer_encoding, "gzip"}}, ApiCode::badRequest},
        {"chunked then gzip", {{field::transfer_encoding, "chunked, gzip"}}, ApiCode::badRequest},
        {"chunked twice", {{field::transfer_encoding, "chunked, chunked"}}, ApiCode::badRequest},
        {"gzip then chunked", {{field::transfer_encoding, "gzip, chunked"}}, ApiCode::notImplemented},
        {"over two lines",
         {{field::transfer_encoding, "gzip"}, {field::transfer_encoding, "chunked"}},
         ApiCode::notImplemented},
        {"empty", {{field::transfer_encoding, ""}}, ApiCode::badRequest},
        {"with a length",
         {{field::transfer_encoding, "chunked"}, {field::content_length, "2"}},
         ApiCode::badRequest},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        boost::beast::http::request_header<> head;
        head.method(boost::beast::http::verb::post);
        head.target("/api/wishes");
        for (const auto& [name, value] : row.fields) head.insert(name, value);
        auto refusal = refusalOfHead(head);
        ASSERT_EQ(refusal.has_value(), row.refusal.has_value());
        // The streamed text is built only when the expectation fails, and that happens only when a
        // refusal is present.
        EXPECT_TRUE(!refusal || refusal->code == *row.refusal) << codeText(refusal->code);
    }
}

// The stored copy has stamp {3, 1000}. A later modifiedAt applies whatever its base, and an
// earlier one is kept. At the same time 1000, identical content is a repeat, while different
// content applies only when its base revision is 3.
TEST(WriteRule, TheCopyChangedLastWins) {
    struct Case {
        const char* name;
        std::optional<VersionStamp> stored;
        double modifiedAt;
        std::optional<double> baseRevision;
        bool sameContent;
        WriteDecision expected;
    };
    const VersionStamp stored{3, 1000};
    const Case cases[] = {
        {"nothing stored", std::nullopt, 5, std::nullopt, false, WriteDecision::apply},
        {"newer", stored, 1001, std::nullopt, false, WriteDecision::apply},
        {"newer from an old base", stored, 1001, 1, false, WriteDecision::apply},
        {"older", stored, 999, 3, false, WriteDecision::keep},
        {"older but identical", stored, 999, 3, true, WriteDecision::keep},
        {"repeat", stored, 1000, 3, true, WriteDecision::repeat},
        {"repeat without base", stored, 1000, std::nullopt, true, WriteDecision::repeat},
        {"same time, based on the stored copy", stored, 1000, 3, false, WriteDecision::apply},
        {"same time, stale base", stored, 1000, 2, false, WriteDecision::keep},
        {"same time, no base", stored, 1000, std::nullopt, false, WriteDecision::keep},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decideWrite(c.stored, c.modifiedAt, c.baseRevision, c.sameContent), c.expected);
    }
}

// Cases cover valid sequences of each length, plus stray, truncated, overlong, surrogate,
// out-of-range and never-valid bytes.
TEST(InputRules, Utf8IsWhatTheDatabaseCanStore) {
    struct Case {
        const char* name;
        std::string text;
        bool valid;
    };
    const Case cases[] = {
        {"ASCII", "1765000000000", true},
        {"two, three and four bytes", "\xc3\xa9\xe6\x84\xbf\xf0\x9f\x8e\x81", true},
        {"highest code point", "\xf4\x8f\xbf\xbf", true},
        {"stray continuation byte", "\x80", false},
        {"truncated sequence", "\xe6\x84", false},
        {"overlong slash", "\xc0\xaf", false},
        {"overlong three bytes", "\xe0\x80\xaf", false},
        {"surrogate", "\xed\xa0\x80", false},
        {"past U+10FFFF", "\xf4\x90\x80\x80", false},
        {"not UTF-8 at all", "\xff\xfe", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isUtf8(c.text), c.valid);
    }
}

// An occurrence exactly at `now` is pushed to the next day, so the answer is always strictly
// later.
TEST(DailyBackupTime, NextOccurrenceIsTheNextWallTimeInItsZone) {
    constexpr std::int64_t hourMs = 3'600'000;
    const std::int64_t dayStartUtc = 1'765'756'800'000; // 2025-12-15 00:00 UTC
    // 22:00 at UTC+8 is minute 1320 with offset 480, which is 14:00 UTC.
    DailyTime beijing22{22 * 60, 8 * 60};
    struct Case {
        const char* name;
        std::int64_t now;
        DailyTime time;
        std::int64_t expected;
    };
    // At dayStart+20h the local clock already reads 04:00 the next day, so the next local 22:00 is
    // dayStart+38h. In the last row, local midnight at UTC-5 is 05:00 UTC, giving dayStart+5h.
    const Case cases[] = {
        {"before 22:00 Beijing (14:00 UTC)", dayStartUtc + 13 * hourMs, beijing22, dayStartUtc + 14 * hourMs},
        {"exactly at it: the next day", dayStartUtc + 14 * hourMs, beijing22, dayStartUtc + 38 * hourMs},
        {"after it", dayStartUtc + 15 * hourMs, beijing22, dayStartUtc + 38 * hourMs},
        {"Beijing date ahead of UTC date", dayStartUtc + 20 * hourMs, beijing22, dayStartUtc + 38 * hourMs},
        {"UTC zone", dayStartUtc + 1, DailyTime{60, 0}, dayStartUtc + hourMs},
        {"west of UTC", dayStartUtc, DailyTime{0, -5 * 60}, dayStartUtc + 5 * hourMs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nextOccurrence(c.now, c.time), c.expected);
    }
    // Refused: no offset, hour 24, minute 60, no colons, an offset of 15 hours, and empty text.
    for (const char* bad : {"22:00", "24:00+08:00", "22:60+08:00", "2200+0800", "22:00+15:00", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(parseDailyTime(bad));
    }
    // A negative offset keeps its sign on the minutes too: 03:30 gives -210, and 07:30 gives 450.
    auto parsed = parseDailyTime("07:30-03:30");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->minuteOfDay, 7 * 60 + 30);
    EXPECT_EQ(parsed->utcOffsetMinutes, -(3 * 60 + 30));
}

// A scratch folder per test process, emptied on creation and removed with the object.
class TempFolder {
  public:
    // The process id in the name keeps test processes running side by side out of each other's
    // folders.
    TempFolder()
        : m_path(std::filesystem::temp_directory_path() / ("wt-unit-" + std::to_string(::getpid()))) {
        // Anything left from an earlier process with the same id is cleared first.
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~TempFolder() { std::filesystem::remove_all(m_path); }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }
    std::string str() const { return m_path.string(); }

  private:
    std::filesystem::path m_path;
};

TEST(SqliteBackup, CopiesTheLiveDatabaseAndPrunesOldCopies) {
    TempFolder folder;
    auto live = (folder / "live.sqlite3").string();
    auto repository = SqliteRepository::open(live, 2, std::chrono::seconds(5));
    ASSERT_TRUE(repository.hasValue()) << repository.error().message;
    auto account = (*repository)->findOrCreateAccount("13600000000", 1);
    ASSERT_TRUE(account.hasValue());
    ASSERT_TRUE((*repository)
                    ->writeWorkDay(account->id, {"2026-03-02", 480, nullptr, {0, 10}}, std::nullopt)
                    .hasValue());

    // backupFileName(1'765'807'200'000), which is dayStartUtc plus 14 hours, writes the UTC time
    // as yyyymmdd-hhmmss.
    auto copy = (folder / backupFileName(1'765'807'200'000)).string();
    EXPECT_EQ(std::filesystem::path(copy).filename(), "wagetick-20251215-140000.sqlite3");
    ASSERT_TRUE(backupSqliteDatabase(live, copy).hasValue());
    auto restored = SqliteRepository::open(copy, 1, std::chrono::seconds(5));
    ASSERT_TRUE(restored.hasValue());
    auto days = (*restored)->allWorkDays(account->id);
    ASSERT_TRUE(days.hasValue());
    ASSERT_EQ(days->size(), 1u);
    EXPECT_EQ((*days)[0].minutes, 480);
    // A second backup to an existing path fails with failedPrecondition and leaves the first copy
    // as it was.
    auto again = backupSqliteDatabase(live, copy);
    ASSERT_FALSE(again.hasValue()) << "an existing copy is never overwritten";
    EXPECT_EQ(again.error().code, ErrorCode::failedPrecondition);

    constexpr std::int64_t dayLength = 86'400'000;
    const std::int64_t now = 1'765'807'200'000;
    // The file for age 0 has the same name as the copy above and overwrites it; ages 31 and 400
    // exceed the 30-day window.
    for (std::int64_t age : {0, 29, 31, 400})
        std::ofstream(folder / backupFileName(now - age * dayLength)) << "x";
    std::ofstream(folder / "notes.txt") << "kept";
    // Two files are pruned (ages 31 and 400). notes.txt and the live database do not match the
    // backup name, so they stay.
    EXPECT_EQ(pruneBackups(folder.str(), now, 30), 2);
    std::map<std::string, bool> present;
    for (const auto& entry : std::filesystem::directory_iterator(folder.str()))
        present[entry.path().filename().string()] = true;
    EXPECT_TRUE(present[backupFileName(now - 29 * dayLength)]);
    EXPECT_FALSE(present[backupFileName(now - 31 * dayLength)]);
    EXPECT_TRUE(present["notes.txt"]);
}

// https defaults to port 443, a missing path becomes "/", and the brackets around an IPv6 host are
// dropped.
TEST(GatewayUrl, SplitsIntoWhatTheSenderConnectsTo) {
    struct Case {
        const char* url;
        bool tls;
        const char* host;
        const char* port;
        const char* target;
    };
    const Case cases[] = {
        {"https://sms.example.com/send?x=1", true, "sms.example.com", "443", "/send?x=1"},
        {"http://10.0.0.7:8080", false, "10.0.0.7", "8080", "/"},
        {"http://[::1]:9000/sms", false, "::1", "9000", "/sms"},
        {"https://[2001:db8::5]/sms", true, "2001:db8::5", "443", "/sms"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto address = parseGatewayUrl(c.url);
        ASSERT_TRUE(address);
        EXPECT_EQ(address->tls, c.tls);
        EXPECT_EQ(address->host, c.host);
        EXPECT_EQ(address->port, c.port);
        EXPECT_EQ(address->target, c.target);
    }
    // Refused: another scheme, no host, an unclosed bracket, and text straight after the bracket.
    for (const char* bad : {"ftp://x/", "http://", "http://[::1", "http://[::1]x/"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(parseGatewayUrl(bad));
    }
}

TEST(ServiceConfig, FlagsOverEnvironmentOverDefaults) {
    std::map<std::string, std::string> environment = {{"HOME", "/home/u"},
                                                      {"WAGETICK_SMS_DAILY_PER_PHONE", "3"},
                                                      {"WAGETICK_LISTEN", "127.0.0.1:9000"},
                                                      {"WAGETICK_DRAIN_SECONDS", "7"},
                                                      {"WAGETICK_DATABASE_TIMEOUT_SECONDS", "2"}};
    // Stands in for the process environment, answering nullopt for any name that is not in the
    // map.
    auto env = [&](const std::string& name) -> std::optional<std::string> {
        auto found = environment.find(name);
        return found == environment.end() ? std::nullopt : std::optional(found->second);
    };
    // The flag on port 9100 beats WAGETICK_LISTEN's 9000, and the flag's drain of 3 s beats the
    // variable's 7. The daily cap of 3 and the 2 s timeout come from variables; everything else
    // falls back to defaults.
    auto parsed = parseConfig({"--listen=127.0.0.1:9100", "--trusted-proxy", "10.0.0.2, ::1",
                               "--max-connections", "500", "--sms-max-in-flight=8", "--drain-seconds", "3"},
                              env);
    ASSERT_TRUE(parsed) << parsed.error().message;
    const auto& config = parsed->config;
    EXPECT_EQ(config.listenPort, 9100);
    // Default paths are built under HOME.
    EXPECT_EQ(config.database, "sqlite:/home/u/.local/share/wagetick-service/service.sqlite3");
    EXPECT_EQ(config.backupFolder, "/home/u/.local/share/wagetick-service/backups");
    EXPECT_EQ(config.smsLimits.dailyPerPhone, 3);
    EXPECT_EQ(config.smsLimits.resendIntervalMs, 60'000);
    ASSERT_EQ(config.trustedProxies.size(), 2u);
    // The proxy list is split at commas, with spaces trimmed.
    EXPECT_EQ(config.trustedProxies[0].to_string(), "10.0.0.2");
    EXPECT_EQ(config.trustedProxies[1].to_string(), "::1");
    EXPECT_EQ(config.sms, SmsMode::console);
    EXPECT_EQ(config.backupTime.minuteOfDay, 22 * 60);
    EXPECT_EQ(config.backupTime.utcOffsetMinutes, 8 * 60);
    EXPECT_EQ(config.maxConnections, 500u);
    EXPECT_EQ(config.smsMaxInFlight, 8u);
    EXPECT_EQ(config.smsGatewayTimeout, std::chrono::seconds(10));
    EXPECT_EQ(config.drainTime, std::chrono::seconds(3)) << "the flag wins over the variable";
    EXPECT_EQ(config.databaseTimeout, std::chrono::seconds(2));

    auto postgres = parseConfig({"--database", "postgresql://u@db/wagetick"}, env);
    ASSERT_TRUE(postgres);
    // A PostgreSQL URL leaves the backup folder empty.
    EXPECT_TRUE(postgres->config.backupFolder.empty()) << "PostgreSQL is backed up with its own tools";

    // Each refused list is parsed on its own; one bad value or flag makes the whole parse fail.
    const std::vector<std::string> refused[] = {
        {"--listen", "0.0.0.0:8787"}, // the console sender must not face a network
        {"--listen", "localhost:8787"},
        {"--database", "mysql://x"},
        {"--sms", "carrier-pigeon"},
        {"--sms", "gateway"},
        {"--workers", "0"},
        {"--max-connections", "1"},
        {"--sms-max-in-flight", "0"},
        {"--database-timeout-seconds", "0"},
        {"--drain-seconds", "-1"},
        {"--backup-time", "22:00"},
        {"--public-origin", "ftp://x"},
        {"--trusted-proxy", "proxy.internal"},
        {"--trusted-proxy", "10.0.0.0/8"},
        {"--no-such-flag"},
        {"--database"},
    };
    for (const auto& args : refused) {
        SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
        EXPECT_FALSE(parseConfig(args, env));
    }
    // A non-loopback listen address is accepted once the gateway sender with a URL replaces the
    // console sender.
    EXPECT_TRUE(parseConfig(
        {"--listen", "0.0.0.0:8787", "--sms", "gateway", "--sms-gateway-url", "https://sms.example/x"}, env));
}

// Only the last hop of the last X-Forwarded-For field is believed, and only when the peer is a
// trusted proxy. An empty or unparsable header falls back to the peer itself.
TEST(ClientAddress, ForwardedForIsBelievedOnlyFromATrustedProxy) {
    const auto proxy = boost::asio::ip::make_address("10.0.0.2");
    const auto stranger = boost::asio::ip::make_address("203.0.113.9");
    struct Row {
        const char* name;
        boost::asio::ip::address peer;
        std::vector<std::string_view> forwardedFor;
        const char* counted;
    };
    // In the dual-stack row, the IPv4-mapped IPv6 peer still matches the plain IPv4 proxy entry.
    const Row rows[] = {
        {"a stranger's header is ignored", stranger, {"198.51.100.1"}, "203.0.113.9"},
        {"the proxy's hop", proxy, {"198.51.100.1"}, "198.51.100.1"},
        {"what the client wrote before the proxy's hop", proxy, {"6.6.6.6, 198.51.100.1"}, "198.51.100.1"},
        // A proxy that adds its own field leaves the client's field first.
        {"the proxy's field after the client's", proxy, {"6.6.6.6", "198.51.100.1"}, "198.51.100.1"},
        {"the proxy without the header", proxy, {}, "10.0.0.2"},
        {"a hop that is no address", proxy, {"unknown"}, "10.0.0.2"},
        {"an IPv6 hop", proxy, {" 2001:db8::1 "}, "2001:db8::1"},
        {"the proxy on a dual-stack socket",
         boost::asio::ip::make_address("::ffff:10.0.0.2"),
         {"198.51.100.1"},
         "198.51.100.1"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(clientAddressOf(row.peer, row.forwardedFor, {proxy}), row.counted);
    }
    EXPECT_EQ(clientAddressOf(proxy, {"198.51.100.1"}, {}), "10.0.0.2") << "nobody is trusted by default";
}

} // namespace
} // namespace wt::service
