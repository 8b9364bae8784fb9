#pragma once
// The service's configuration: every setting is a command-line flag and, for deployments that
// prefer it, an environment variable (the flag wins when both are given).

#include "base/result.hpp"
#include "service/rate_limit.hpp"
#include "service/sqlite_backup.hpp"

#include <boost/asio/ip/address.hpp>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace wt::service {

enum class SmsMode { console, gateway };

struct ServiceConfig {
    std::string listenHost = "127.0.0.1";
    std::uint16_t listenPort = 8787;
    std::string database; // "sqlite:PATH" or a postgresql:// URI
    SmsMode sms = SmsMode::console;
    std::string smsGatewayUrl;
    std::string smsGatewayToken;
    // How long the gateway gets to take a text, from connecting to its answer.
    std::chrono::seconds smsGatewayTimeout{10};
    // Texts being sent at once; a code request beyond that is refused with 503.
    std::size_t smsMaxInFlight = 64;
    SmsLimits smsLimits;
    std::string publicOrigin; // empty: http:// and the bound listening address
    // Load balancers whose X-Forwarded-For is believed; nobody by default.
    std::vector<boost::asio::ip::address> trustedProxies;
    std::size_t maxBodyBytes = 64 * 1024;
    // Connections held at once (lowered to fit the descriptor limit).
    std::size_t maxConnections = 10000;
    std::size_t workers = 16;
    // The longest any database call may take, waits for locks and connections included.
    std::chrono::milliseconds databaseTimeout{5000};
    // After SIGTERM, how long requests under way get before the service exits regardless.
    std::chrono::seconds drainTime{10};
    std::string backupFolder; // empty: no backups
    DailyTime backupTime;
    int backupKeepDays = 30;
};

enum class ConfigAction { run, showHelp, showVersion };

struct ParsedConfig {
    ConfigAction action = ConfigAction::run;
    ServiceConfig config;
};

using EnvLookup = std::function<std::optional<std::string>(const std::string& name)>;

// Reads the flags (`--name value` or `--name=value`) over the environment over the defaults, and
// fills in what depends on other settings (the default database path, public origin and backup
// folder). Answers invalidArgument with a message for the operator when a setting is unusable.
Result<ParsedConfig> parseConfig(const std::vector<std::string>& args, const EnvLookup& env);

std::string helpText();

// True for a database setting that names PostgreSQL.
bool isPostgresUrl(const std::string& database);

// The file of an "sqlite:PATH" setting.
std::string sqlitePathOf(const std::string& database);

} // namespace wt::service
