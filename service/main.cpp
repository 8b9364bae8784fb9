// wagetick-service: the account service the Wagetick app signs in to and synchronises with.

#include "service/backup_scheduler.hpp"
#include "service/console_sms_sender.hpp"
#include "service/gateway_sms_sender.hpp"
#include "service/http_server.hpp"
#include "service/postgres_repository.hpp"
#include "service/router.hpp"
#include "service/service_config.hpp"
#include "service/sqlite_repository.hpp"

#include <boost/asio/signal_set.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>

using namespace wt::service;
namespace asio = boost::asio;

namespace {

std::int64_t wallClockMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::unique_ptr<Repository> openRepository(const ServiceConfig& config) {
    if (isPostgresUrl(config.database)) return std::make_unique<PostgresRepository>(config.database, config.workers);
    auto path = sqlitePathOf(config.database);
    auto folder = std::filesystem::path(path).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder);
    return std::make_unique<SqliteRepository>(path, config.workers);
}

std::unique_ptr<SmsSender> makeSmsSender(const ServiceConfig& config) {
    if (config.sms == SmsMode::Console) return std::make_unique<ConsoleSmsSender>();
    auto address = parseGatewayUrl(config.smsGatewayUrl);
    if (!address) throw std::runtime_error("--sms-gateway-url is not an http(s) URL");
    return std::make_unique<GatewaySmsSender>(*address, config.smsGatewayToken, std::chrono::seconds(10));
}

int run(const ServiceConfig& config) {
    auto repository = openRepository(config);
    auto sms = makeSmsSender(config);
    HandlerContext context{*repository, *sms, config.publicOrigin, config.smsLimits, wallClockMs};
    Router router(context);

    asio::io_context io(1);
    asio::thread_pool workers(config.workers);
    HttpServer server(io, workers, router,
                      {config.listenHost, config.listenPort, config.maxBodyBytes, config.trustForwardedFor});
    server.start();
    auto host = config.listenHost.find(':') != std::string::npos ? "[" + config.listenHost + "]" : config.listenHost;
    auto address = host + ":" + std::to_string(server.boundPort());
    if (context.publicOrigin.empty()) context.publicOrigin = "http://" + address;

    std::unique_ptr<BackupScheduler> backups;
    if (!config.backupFolder.empty()) {
        backups = std::make_unique<BackupScheduler>(io, workers, sqlitePathOf(config.database),
                                                    BackupOptions{config.backupFolder, config.backupTime,
                                                                  config.backupKeepDays});
        backups->start();
    }

    asio::signal_set signals(io, SIGINT, SIGTERM);
    signals.async_wait([&](const boost::system::error_code& error, int) {
        if (error) return;
        std::fprintf(stderr, "wagetick-service: stopping; finishing requests under way\n");
        server.shutdown();
        if (backups) backups->stop();
    });

    std::printf("wagetick-service listening on %s (%s)\n", address.c_str(),
                isPostgresUrl(config.database) ? "PostgreSQL" : config.database.c_str());
    std::fflush(stdout);
    io.run();
    workers.join();
    std::fprintf(stderr, "wagetick-service: stopped\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = parseConfig(args, [](const std::string& name) -> std::optional<std::string> {
        const char* value = std::getenv(name.c_str());
        return value ? std::optional<std::string>(value) : std::nullopt;
    });
    if (!parsed) {
        std::fprintf(stderr, "wagetick-service: %s\n", parsed.error().c_str());
        return 2;
    }
    if (parsed->action == ConfigAction::ShowHelp) {
        std::cout << helpText();
        return 0;
    }
    if (parsed->action == ConfigAction::ShowVersion) {
        std::cout << "wagetick-service " << WAGETICK_VERSION << "\n";
        return 0;
    }
    try {
        return run(parsed->config);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "wagetick-service: %s\n", error.what());
        return 1;
    }
}
