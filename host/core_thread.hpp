#pragma once
// The core's own thread: one io_context on which every store access, action and bridge call runs.
// Made and destroyed on the main thread; destruction stops the context and joins the thread.

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <boost/asio/post.hpp>

#include <exception>
#include <future>
#include <thread>

namespace wt {

class CoreThread {
  public:
    CoreThread();
    CoreThread(const CoreThread&) = delete;
    CoreThread& operator=(const CoreThread&) = delete;
    ~CoreThread();

    boost::asio::io_context& context() { return m_context; }

    // Runs `task` on the core thread and waits for it; an exception it throws comes back here.
    template <typename F> void runAndWait(F task) {
        std::promise<void> done;
        boost::asio::post(m_context, [&] {
            try {
                task();
                done.set_value();
            } catch (...) {
                done.set_exception(std::current_exception());
            }
        });
        done.get_future().get();
    }

  private:
    boost::asio::io_context m_context{1};
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> m_work;
    std::thread m_thread;
};

} // namespace wt
