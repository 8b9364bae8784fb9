/*
 * Turns command-line arguments and environment variables into a ServiceConfig, and renders the
 * usage text. One flag table drives both. helpText lists each entry with its environment name.
 * parseConfig first copies every set environment variable into a name-to-text map, then overwrites
 * entries from the arguments, so a flag given on the command line beats its variable. The map is
 * then read setting by setting and checked against ranges and formats, and settings that depend on
 * others are worked out only after their inputs. Any unusable value returns invalidArgument with a
 * message for the operator.
 */
#include "service/service_config.hpp"

#include "service/client_address.hpp"

#include <algorithm>
#include <boost/asio/ip/address.hpp>

#include <charconv>
#include <filesystem>
#include <map>

namespace wt::service {
namespace {

// One option: its long name, the environment variable that may also set it (null for help and
// version, which come only from arguments), its help line, and whether it consumes a value.
struct Flag {
    const char* name;
    const char* env;
    const char* help;
    bool takesValue = true;
};

// Built once on first use. Its order is the order of the help output, and parseConfig searches it,
// so a name missing here is rejected as unknown.
const std::vector<Flag>& flags() {
    static const std::vector<Flag> list = {
        {"listen", "WAGETICK_LISTEN", "HOST:PORT to listen on (default 127.0.0.1:8787)"},
        {"database", "WAGETICK_DATABASE",
         "sqlite:PATH or postgresql://... (default sqlite:$XDG_DATA_HOME/wagetick-service/service.sqlite3)"},
        {"sms", "WAGETICK_SMS",
         "console (development: prints codes, returns debugCode) or gateway (default console)"},
        {"sms-gateway-url", "WAGETICK_SMS_GATEWAY_URL",
         "http(s) URL the gateway sender POSTs {phone, code, purpose} to"},
        {"sms-gateway-token", "WAGETICK_SMS_GATEWAY_TOKEN",
         "bearer token for the SMS gateway (prefer the environment variable: flags show in ps)"},
        {"sms-gateway-timeout-seconds", "WAGETICK_SMS_GATEWAY_TIMEOUT_SECONDS",
         "seconds the gateway gets to take a text before the request answers SMS_FAILED (default 10)"},
        {"sms-max-in-flight", "WAGETICK_SMS_MAX_IN_FLIGHT",
         "texts being sent at once; further code requests answer 503 at once (default 64)"},
        {"sms-resend-seconds", "WAGETICK_SMS_RESEND_SECONDS",
         "seconds before a phone may get another code (default 60)"},
        {"sms-daily-per-phone", "WAGETICK_SMS_DAILY_PER_PHONE", "codes per phone per 24 hours (default 10)"},
        {"sms-daily-per-address", "WAGETICK_SMS_DAILY_PER_ADDRESS",
         "codes per client address per 24 hours (default 30)"},
        {"public-origin", "WAGETICK_PUBLIC_ORIGIN",
         "origin avatar addresses point at, e.g. https://api.example.com (default http://LISTEN)"},
        {"trusted-proxy", "WAGETICK_TRUSTED_PROXY",
         "addresses (comma-separated) of load balancers whose X-Forwarded-For names the client (default "
         "none)"},
        {"max-body-bytes", "WAGETICK_MAX_BODY_BYTES",
         "largest request body outside avatar uploads (default 65536)"},
        {"max-connections", "WAGETICK_MAX_CONNECTIONS",
         "connections held at once; at the cap the one idle longest makes room (default 10000)"},
        {"workers", "WAGETICK_WORKERS", "worker threads, and database connections at most (default 16)"},
        {"database-timeout-seconds", "WAGETICK_DATABASE_TIMEOUT_SECONDS",
         "longest any database call may take before the request answers 503 (default 5)"},
        {"drain-seconds", "WAGETICK_DRAIN_SECONDS",
         "after SIGTERM, seconds the requests under way get to finish before the service exits (default 10)"},
        {"backup-dir", "WAGETICK_BACKUP_DIR",
         "folder for the daily SQLite backup, or off (default: backups/ beside the database file)"},
        {"backup-time", "WAGETICK_BACKUP_TIME",
         "time of the daily backup as HH:MM+HH:MM (default 22:00+08:00)"},
        {"backup-keep-days", "WAGETICK_BACKUP_KEEP_DAYS", "days a backup is kept (default 30)"},
        {"help", nullptr, "show this text", false},
        {"version", nullptr, "show the version", false},
    };
    return list;
}

// Accepts the text only when all of it is one number within [low, high]. "60s" fails because
// parsing stops at 's', and empty text, a leading '+' or space, and overflow fail too. With low 0,
// "-1" parses but is refused by the range check.
template <typename Number>
std::optional<Number> readNumber(const std::string& text, Number low, Number high) {
    Number value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

// Empty variables count as unset. With only HOME=/home/u set, the result is
// "sqlite:/home/u/.local/share/wagetick-service/service.sqlite3". With neither variable set, the
// path is relative to the current directory.
std::string defaultDatabase(const EnvLookup& env) {
    std::filesystem::path data;
    if (auto xdg = env("XDG_DATA_HOME"); xdg && !xdg->empty())
        data = *xdg;
    else if (auto home = env("HOME"); home && !home->empty())
        data = std::filesystem::path(*home) / ".local" / "share";
    else
        data = ".";
    return "sqlite:" + (data / "wagetick-service" / "service.sqlite3").string();
}

// Only a numeric address can pass: "localhost" or an empty host fails to parse and counts as not
// loopback.
bool isLoopback(const std::string& host) {
    boost::system::error_code error;
    auto address = boost::asio::ip::make_address(host, error);
    return !error && address.is_loopback();
}

} // namespace

bool isPostgresUrl(const std::string& database) {
    return database.rfind("postgresql://", 0) == 0 || database.rfind("postgres://", 0) == 0;
}

// Drops the 7-character "sqlite:" prefix; any other text comes back unchanged.
std::string sqlitePathOf(const std::string& database) {
    return database.rfind("sqlite:", 0) == 0 ? database.substr(7) : database;
}

std::string helpText() {
    std::string text = "Usage: wagetick-service [options]\n\nThe Wagetick account service.\n\nOptions:\n";
    for (const auto& flag : flags()) {
        std::string left = std::string("  --") + flag.name + (flag.takesValue ? " VALUE" : "");
        // Pads the left column to 30 characters, or adds two spaces when it is longer. "
        // --workers VALUE" (17 characters) grows to 30, while "  --sms-gateway-timeout-seconds
        // VALUE" (37) becomes 39.
        left.resize(std::max<std::size_t>(left.size() + 2, 30), ' ');
        text += left + flag.help + (flag.env ? std::string(" [") + flag.env + "]" : std::string()) + "\n";
    }
    return text;
}

Result<ParsedConfig> parseConfig(const std::vector<std::string>& args, const EnvLookup& env) {
    // Environment values go in first so that arguments read afterwards replace them.
    std::map<std::string, std::string> values;
    for (const auto& flag : flags())
        if (flag.env)
            if (auto value = env(flag.env)) values[flag.name] = *value;

    ParsedConfig parsed;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const auto& arg = args[i];
        // Bare words and single-dash options are refused.
        if (arg.rfind("--", 0) != 0)
            return failure(ErrorCode::invalidArgument, "unexpected argument: " + arg);
        auto equals = arg.find('=');
        std::string name = arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
        const Flag* flag = nullptr;
        for (const auto& candidate : flags())
            if (name == candidate.name) flag = &candidate;
        if (!flag) return failure(ErrorCode::invalidArgument, "unknown option --" + name + " (see --help)");
        // If both help and version are given, the later one decides the action.
        if (name == "help") parsed.action = ConfigAction::showHelp;
        if (name == "version") parsed.action = ConfigAction::showVersion;
        // In the separate-word form the next argument is always taken as the value, even when it
        // starts with "--".
        if (equals != std::string::npos)
            values[name] = arg.substr(equals + 1);
        else if (!flag->takesValue)
            values[name] = "1";
        else if (i + 1 < args.size())
            values[name] = args[++i];
        else
            return failure(ErrorCode::invalidArgument, "--" + name + " needs a value");
    }
    // Help and version skip all value checks, though unknown options and missing values above
    // still fail.
    if (parsed.action != ConfigAction::run) return parsed;

    auto& config = parsed.config;
    auto get = [&](const char* name) -> std::optional<std::string> {
        auto found = values.find(name);
        return found == values.end() ? std::nullopt : std::optional(found->second);
    };

    // Splits at the last colon so a bracketed IPv6 host works: "[::1]:8787" gives host "::1" and
    // port 8787. Hostnames fail make_address, and a missing colon leaves no port, so both are
    // rejected. When the setting is absent, the ServiceConfig defaults stay.
    if (auto listen = get("listen")) {
        auto colon = listen->rfind(':');
        auto port =
            colon == std::string::npos ? std::nullopt : readNumber<int>(listen->substr(colon + 1), 0, 65535);
        std::string host = colon == std::string::npos ? std::string() : listen->substr(0, colon);
        if (host.size() > 2 && host.front() == '[' && host.back() == ']')
            host = host.substr(1, host.size() - 2);
        boost::system::error_code error;
        boost::asio::ip::make_address(host, error);
        if (!port || error)
            return failure(ErrorCode::invalidArgument,
                           "--listen must be HOST:PORT with a numeric address, not " + *listen);
        config.listenHost = host;
        config.listenPort = static_cast<std::uint16_t>(*port);
    }

    // The database is read before the SMS and backup checks, and its kind decides the backup
    // folder below.
    config.database = get("database").value_or(defaultDatabase(env));
    // A value with neither prefix is refused here, and a bare "sqlite:" is refused on the next
    // check.
    if (!isPostgresUrl(config.database) && config.database.rfind("sqlite:", 0) != 0)
        return failure(ErrorCode::invalidArgument,
                       "--database must be sqlite:PATH or postgresql://..., not " + config.database);
    if (!isPostgresUrl(config.database) && sqlitePathOf(config.database).empty())
        return failure(ErrorCode::invalidArgument, "--database sqlite: needs a file path");

    auto sms = get("sms").value_or("console");
    if (sms == "console") {
        // The console sender hands every code back to whoever asks, so it must not face a network.
        if (!isLoopback(config.listenHost))
            return failure(
                ErrorCode::invalidArgument,
                "--sms console returns codes to the caller; use it only with a loopback --listen address");
        config.sms = SmsMode::console;
    } else if (sms == "gateway") {
        config.sms = SmsMode::gateway;
        config.smsGatewayUrl = get("sms-gateway-url").value_or("");
        if (config.smsGatewayUrl.rfind("http://", 0) != 0 && config.smsGatewayUrl.rfind("https://", 0) != 0)
            return failure(ErrorCode::invalidArgument, "--sms gateway needs --sms-gateway-url http(s)://...");
        config.smsGatewayToken = get("sms-gateway-token").value_or("");
    } else {
        return failure(ErrorCode::invalidArgument, "--sms must be console or gateway, not " + sms);
    }

    // A whole-number setting with its inclusive range and the config field it writes. Absent
    // settings keep their ServiceConfig defaults, and the first bad one ends parsing.
    struct Limit {
        const char* name;
        int low;
        int high;
        std::function<void(int)> set;
    };
    for (const Limit& limit :
         {Limit{"sms-resend-seconds", 0, 86400,
                [&](int v) { config.smsLimits.resendIntervalMs = v * 1000LL; }},
          Limit{"sms-daily-per-phone", 1, 1000000, [&](int v) { config.smsLimits.dailyPerPhone = v; }},
          Limit{"sms-daily-per-address", 1, 1000000, [&](int v) { config.smsLimits.dailyPerAddress = v; }},
          Limit{"max-body-bytes", 1024, 64 * 1024 * 1024,
                [&](int v) { config.maxBodyBytes = static_cast<std::size_t>(v); }},
          Limit{"max-connections", 16, 1000000,
                [&](int v) { config.maxConnections = static_cast<std::size_t>(v); }},
          Limit{"workers", 1, 256, [&](int v) { config.workers = static_cast<std::size_t>(v); }},
          Limit{"sms-gateway-timeout-seconds", 1, 600,
                [&](int v) { config.smsGatewayTimeout = std::chrono::seconds(v); }},
          Limit{"sms-max-in-flight", 1, 100000,
                [&](int v) { config.smsMaxInFlight = static_cast<std::size_t>(v); }},
          Limit{"database-timeout-seconds", 1, 600,
                [&](int v) { config.databaseTimeout = std::chrono::seconds(v); }},
          Limit{"drain-seconds", 0, 3600, [&](int v) { config.drainTime = std::chrono::seconds(v); }},
          Limit{"backup-keep-days", 1, 36500, [&](int v) { config.backupKeepDays = v; }}}) {
        if (auto text = get(limit.name)) {
            auto value = readNumber<int>(*text, limit.low, limit.high);
            if (!value)
                return failure(ErrorCode::invalidArgument,
                               "--" + std::string(limit.name) + " must be a whole number from " +
                                   std::to_string(limit.low) + " to " + std::to_string(limit.high));
            limit.set(*value);
        }
    }

    if (auto proxies = get("trusted-proxy")) {
        // Given addresses replace the default empty list; an empty optional from parseAddressList
        // means the text was unusable.
        auto addresses = parseAddressList(*proxies);
        if (!addresses)
            return failure(ErrorCode::invalidArgument,
                           "--trusted-proxy must be numeric IP addresses separated by commas, not " +
                               *proxies);
        config.trustedProxies = std::move(*addresses);
    }

    if (auto origin = get("public-origin")) {
        config.publicOrigin = *origin;
        while (!config.publicOrigin.empty() && config.publicOrigin.back() == '/')
            config.publicOrigin.pop_back();
        if (config.publicOrigin.rfind("http://", 0) != 0 && config.publicOrigin.rfind("https://", 0) != 0)
            return failure(ErrorCode::invalidArgument, "--public-origin must start with http:// or https://");
    }

    if (auto time = get("backup-time")) {
        auto parsedTime = parseDailyTime(*time);
        if (!parsedTime)
            return failure(ErrorCode::invalidArgument,
                           "--backup-time must look like 22:00+08:00, not " + *time);
        config.backupTime = *parsedTime;
    }
    auto backupDir = get("backup-dir");
    // PostgreSQL or "off" means no backups. Otherwise a non-empty folder is used as given, and the
    // default is "backups" beside the database file: "sqlite:/var/lib/w/service.sqlite3" gives
    // "/var/lib/w/backups", and a bare file name gives "backups".
    if (isPostgresUrl(config.database) || backupDir == "off")
        config.backupFolder.clear();
    else if (backupDir && !backupDir->empty())
        config.backupFolder = *backupDir;
    else
        config.backupFolder =
            (std::filesystem::path(sqlitePathOf(config.database)).parent_path() / "backups").string();
    return parsed;
}

} // namespace wt::service
