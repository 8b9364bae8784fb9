#pragma once
// Owns coroutines started on one executor, so none is left running unseen: each runs under a
// cancellation signal of the group's, cancel() asks every running one to end, and join() waits
// until none runs. A coroutine that ends by its cancellation ends quietly; one that ends with any
// other exception is a bug, and the exception is rethrown out of the executor's run().
// Core thread only: the group and its coroutines share one single-threaded executor.

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>

#include <cstddef>
#include <memory>

namespace wt {

class TaskGroup {
  public:
    explicit TaskGroup(boost::asio::any_io_executor executor);
    TaskGroup(const TaskGroup&) = delete;
    TaskGroup& operator=(const TaskGroup&) = delete;
    // Cancels what still runs; what the coroutines hold is released as they end.
    ~TaskGroup();

    void spawn(boost::asio::awaitable<void> task);
    // Terminal cancellation to every coroutine of the group that runs now.
    void cancel();
    // Completes once no coroutine of the group runs, including ones spawned while it waits.
    boost::asio::awaitable<void> join();
    std::size_t size() const;

  private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace wt
