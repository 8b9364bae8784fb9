// wagetick-service: the account service the Wagetick app signs in to and synchronises with.

#include "service/backup_scheduler.hpp"
#include "service/console_sms_sender.hpp"
#include "service/gateway_sms_sender.hpp"
#include "service/http_server.hpp"
#include "service/postgres_repository.hpp"
#include "service/router.hpp"
#include "service/service_config.hpp"
#include "service/sqlite_repository.hpp"
#include "wagetick/build_info.hpp"

#include <boost/asio/signal_set.hpp>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>

using namespace wt::service;
namespace asio = boost::asio;

namespace {

// Milliseconds since the Unix epoch from the system clock; handlers use it as their current time.
std::int64_t wallClockMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A PostgreSQL URL opens a PostgreSQL pool; anything else is taken as an SQLite location, whose
// parent folder is created first.
wt::Result<std::unique_ptr<Repository>> openRepository(const ServiceConfig& config) {
    if (isPostgresUrl(config.database))
        return std::unique_ptr<Repository>(TRY(
            PostgresRepository::open(config.database, config.workers,
                                     PgTimeouts{static_cast<int>(config.databaseTimeout.count() / 1000 + 1),
                                                config.databaseTimeout})));
    auto path = sqlitePathOf(config.database);
    auto folder = std::filesystem::path(path).parent_path();
    std::error_code error;
    // An empty parent means a bare file name, relative to the working directory, so there is
    // nothing to create.
    if (!folder.empty()) std::filesystem::create_directories(folder, error);
    if (error)
        return wt::failure(wt::ErrorCode::unavailable,
                           "cannot create " + folder.string() + ": " + error.message());
    return std::unique_ptr<Repository>(
        TRY(SqliteRepository::open(path, config.workers, config.databaseTimeout)));
}

std::unique_ptr<SmsSender> makeSmsSender(const ServiceConfig& config) {
    if (config.sms == SmsMode::console) return std::make_unique<ConsoleSmsSender>();
    auto address = parseGatewayUrl(config.smsGatewayUrl);
    // Thrown rather than returned; main's catch reports it and exits with 1.
    if (!address) throw std::runtime_error("--sms-gateway-url is not an http(s) URL");
    return std::make_unique<GatewaySmsSender>(*address, config.smsGatewayToken, config.smsGatewayTimeout);
}

// Raises the soft descriptor limit to the hard one (the usual soft 1,024 is far below what a server
// holding thousands of connections needs) and answers the limit now in force.
std::size_t raiseDescriptorLimit() {
    rlimit limit{};
    // When the limit cannot be read, the usual default of 1024 is assumed.
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 1024;
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        // An unlimited hard limit gets a soft limit of 1 << 20, which is 1048576.
        raised.rlim_cur = limit.rlim_max == RLIM_INFINITY ? 1 << 20 : limit.rlim_max;
        // If raising fails, the old limit stays and is the one reported.
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
    }
    return limit.rlim_cur == RLIM_INFINITY ? 1 << 20 : static_cast<std::size_t>(limit.rlim_cur);
}

// The connection cap in force: the setting, but never so high that accepting runs out of
// descriptors, with room kept for the database, the SMS gateway, backups and the process itself.
std::size_t connectionCap(const ServiceConfig& config, std::size_t descriptors) {
    // For example, 8 workers and 16 SMS requests in flight reserve 96. With 1024 descriptors that
    // leaves room for 928 connections; with 112 or fewer, room stays at 16.
    const std::size_t reserved = 2 * config.workers + config.smsMaxInFlight + 64;
    const std::size_t room = descriptors > reserved + 16 ? descriptors - reserved : 16;
    if (config.maxConnections <= room) return config.maxConnections;
    std::fprintf(stderr, "wagetick-service: --max-connections %zu lowered to %zu to fit %zu descriptors\n",
                 config.maxConnections, room, descriptors);
    return room;
}

int run(const ServiceConfig& config) {
    // Raised before the database or listener opens any descriptor, so the cap is computed from the
    // limit in force.
    const auto maxConnections = connectionCap(config, raiseDescriptorLimit());
    auto opened = openRepository(config);
    if (!opened) {
        std::fprintf(stderr, "wagetick-service: cannot open the database: %s\n",
                     opened.error().message.c_str());
        return 1;
    }
    auto repository = std::move(opened).value();
    auto sms = makeSmsSender(config);
    AvatarCache avatars;
    HandlerContext context{*repository, *sms, avatars, config.publicOrigin, config.smsLimits, wallClockMs};

    // The concurrency hint of one matches the single network thread every HttpServer call runs on.
    asio::io_context io(1);
    asio::thread_pool workers(config.workers);
    Router router(context, workers, config.smsMaxInFlight);
    HttpServer server(
        io, router,
        {config.listenHost, config.listenPort, config.maxBodyBytes, config.trustedProxies, maxConnections});
    if (auto started = server.start(); !started) {
        std::fprintf(stderr, "wagetick-service: %s\n", started.error().message.c_str());
        return 1;
    }
    auto host =
        config.listenHost.find(':') != std::string::npos ? "[" + config.listenHost + "]" : config.listenHost;
    auto address = host + ":" + std::to_string(server.boundPort());
    // Filled in only after start, so a configured port 0 appears here as the port actually bound.
    if (context.publicOrigin.empty()) context.publicOrigin = "http://" + address;

    std::unique_ptr<BackupScheduler> backups;
    // Backups run only when a folder is set, and they copy the SQLite file that sqlitePathOf
    // names.
    if (!config.backupFolder.empty()) {
        backups = std::make_unique<BackupScheduler>(
            io, workers, sqlitePathOf(config.database),
            BackupOptions{config.backupFolder, config.backupTime, config.backupKeepDays});
        backups->start();
    }

    asio::signal_set signals(io, SIGINT, SIGTERM);
    // The first SIGINT or SIGTERM begins the drain. The wait is not re-armed afterwards.
    signals.async_wait([&](const boost::system::error_code& error, int) {
        if (error) return;
        std::fprintf(stderr, "wagetick-service: stopping; finishing requests under way\n");
        server.shutdown(config.drainTime);
        if (backups) backups->stop();
    });

    std::printf("wagetick-service listening on %s (%s)\n", address.c_str(),
                isPostgresUrl(config.database) ? "PostgreSQL" : config.database.c_str());
    std::fflush(stdout);
    // Returns when no work remains, or when the drain timer calls io.stop.
    io.run();
    if (server.drainExpired()) {
        // A worker may still wait on a peer that does not answer; joining it could take forever,
        // and every acknowledged write is committed already.
        std::fprintf(stderr, "wagetick-service: stopped with requests unfinished after the drain time\n");
        std::fflush(stderr);
        // Skips every destructor and the pool's join; the process exits with 0.
        std::_Exit(0);
    }
    // Waits for tasks already posted to workers to finish before reporting the stop.
    workers.join();
    std::fprintf(stderr, "wagetick-service: stopped\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Settings missing from the arguments may come from the environment; an unset variable reads
    // as nullopt.
    auto parsed = parseConfig(args, [](const std::string& name) -> std::optional<std::string> {
        const char* value = std::getenv(name.c_str());
        return value ? std::optional<std::string>(value) : std::nullopt;
    });
    if (!parsed) {
        std::fprintf(stderr, "wagetick-service: %s\n", parsed.error().message.c_str());
        // Exit code 2 marks a bad command line; 1 marks a failure after starting.
        return 2;
    }
    if (parsed->action == ConfigAction::showHelp) {
        std::cout << helpText() << "\nHome page: " << wt::buildInfo::homePage << "\n";
        return 0;
    }
    if (parsed->action == ConfigAction::showVersion) {
        std::cout << "wagetick-service " << wt::buildInfo::version << "\n";
        return 0;
    }
    try {
        return run(parsed->config);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "wagetick-service: %s\n", error.what());
        return 1;
    }
}
