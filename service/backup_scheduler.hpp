#pragma once
// Takes the daily SQLite backup at the configured time and prunes old copies. Network thread only;
// the copy itself runs on the worker pool.

#include "service/sqlite_backup.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/system_timer.hpp>
#include <boost/asio/thread_pool.hpp>

#include <string>

namespace wt::service {

struct BackupOptions {
    std::string folder;
    DailyTime time;
    int keepDays = 30;
};

class BackupScheduler {
  public:
    BackupScheduler(boost::asio::io_context& io, boost::asio::thread_pool& workers, std::string databasePath,
                    BackupOptions options);

    void start();
    // Cancels the wait for the next backup; one already copying finishes.
    void stop();

  private:
    boost::asio::awaitable<void> run();

    boost::asio::io_context& m_io;
    boost::asio::thread_pool& m_workers;
    std::string m_databasePath;
    BackupOptions m_options;
    boost::asio::system_timer m_timer;
    bool m_stopped = false;
};

} // namespace wt::service
