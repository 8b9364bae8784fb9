/*
 * Runs one coroutine on the io_context that sleeps until the next configured daily time. It then
 * hands folder creation, the database copy and pruning to the worker pool, and logs the one-line
 * outcome. start launches the loop; stop sets a flag and cancels the timer, so the loop ends after
 * the current wait or copy. The work lambda captures this, so the scheduler must outlive any copy
 * in progress.
 */
#include "service/backup_scheduler.hpp"

#include "service/offload.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>

#include <chrono>
#include <cstdio>
#include <filesystem>

namespace wt::service {
namespace asio = boost::asio;

namespace {

// Wall-clock milliseconds since the epoch: the clock system_timer uses, so due times convert
// straight back into timer deadlines.
std::int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

BackupScheduler::BackupScheduler(asio::io_context& io, asio::thread_pool& workers, std::string databasePath,
                                 BackupOptions options)
    : m_io(io), m_workers(workers), m_databasePath(std::move(databasePath)), m_options(std::move(options)),
      m_timer(io) {}

void BackupScheduler::start() {
    // An exception escaping run reaches this handler, which only logs it. The loop is not
    // restarted, so backups stop for the rest of the process.
    asio::co_spawn(m_io, run(), [](std::exception_ptr failure) {
        if (!failure) return;
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "wagetick-service: backups stopped: %s\n", e.what());
        }
    });
}

void BackupScheduler::stop() {
    m_stopped = true;
    m_timer.cancel();
}

asio::awaitable<void> BackupScheduler::run() {
    while (!m_stopped) {
        // The due time is recomputed from the current clock on every pass.
        auto due = nextOccurrence(nowMs(), m_options.time);
        m_timer.expires_at(std::chrono::system_clock::time_point(std::chrono::milliseconds(due)));
        auto [error] = co_await m_timer.async_wait(asio::as_tuple(asio::use_awaitable));
        // A cancel from stop arrives as an error and ends the loop. The flag also catches a stop
        // that lands after the timer had already fired.
        if (error || m_stopped) break;
        auto work = [this, due]() -> std::string {
            std::error_code folderError;
            std::filesystem::create_directories(m_options.folder, folderError);
            if (folderError) return "backup failed: " + folderError.message();
            // Both the file name and the pruning cutoff use the scheduled time `due`, not the
            // moment the copy runs.
            auto target = (std::filesystem::path(m_options.folder) / backupFileName(due)).string();
            if (auto copied = backupSqliteDatabase(m_databasePath, target); !copied)
                return "backup failed: " + copied.error().message;
            int pruned = pruneBackups(m_options.folder, due, m_options.keepDays);
            return "backup written to " + target + ", " + std::to_string(pruned) + " old backup(s) removed";
        };
        // Suspends until the worker returns the message.
        auto outcome = co_await offload(m_workers, work);
        std::fprintf(stderr, "wagetick-service: %s\n", outcome.c_str());
    }
}

} // namespace wt::service
