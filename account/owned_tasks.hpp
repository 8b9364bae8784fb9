#pragma once
// Owner of the background coroutines an object starts (a queued write, the periodic flush). Each
// task is bound to a cancellation signal held here; destroying the owner cancels every task still
// waiting, and a task that ends with an exception has it reported instead of lost. The owner must
// be destroyed on the core thread while its io_context still runs or has stopped for good.

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/co_spawn.hpp>

#include <cstdio>
#include <exception>
#include <list>
#include <memory>

namespace wt {

class OwnedTasks {
  public:
    explicit OwnedTasks(boost::asio::any_io_executor executor) : m_executor(std::move(executor)) {}
    OwnedTasks(const OwnedTasks&) = delete;
    OwnedTasks& operator=(const OwnedTasks&) = delete;
    ~OwnedTasks() {
        for (auto& signal : *m_signals) signal.emit(boost::asio::cancellation_type::terminal);
    }

    const boost::asio::any_io_executor& executor() const { return m_executor; }

    void spawn(boost::asio::awaitable<void> task, const char* what) {
        auto signals = m_signals;
        auto slot = signals->emplace(signals->end());
        boost::asio::co_spawn(m_executor, std::move(task),
                              boost::asio::bind_cancellation_slot(
                                  slot->slot(), [signals, slot, what](std::exception_ptr error) {
                                      signals->erase(slot);
                                      if (!error) return;
                                      try {
                                          std::rethrow_exception(error);
                                      } catch (const boost::system::system_error& cancelled) {
                                          if (cancelled.code() != boost::asio::error::operation_aborted)
                                              std::fprintf(stderr, "wagetick: %s failed: %s\n", what,
                                                           cancelled.what());
                                      } catch (const std::exception& bug) {
                                          std::fprintf(stderr, "wagetick: %s failed: %s\n", what, bug.what());
                                      }
                                  }));
    }

  private:
    boost::asio::any_io_executor m_executor;
    std::shared_ptr<std::list<boost::asio::cancellation_signal>> m_signals =
        std::make_shared<std::list<boost::asio::cancellation_signal>>();
};

} // namespace wt
