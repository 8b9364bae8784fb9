#pragma once
// Runs one asynchronous task at a time. A caller that arrives while a run is in flight starts
// nothing: it waits for that run and receives its outcome (its value, or its exception rethrown).
// Once a run has ended, the next caller starts a new one.
// Core thread only: the callers and the task share one single-threaded executor.

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace wt {

namespace asio = boost::asio;

template <typename T = void> class SingleFlight {
  public:
    using Task = std::function<asio::awaitable<T>()>;

    explicit SingleFlight(asio::any_io_executor executor) : m_executor(std::move(executor)) {}
    SingleFlight(const SingleFlight&) = delete;
    SingleFlight& operator=(const SingleFlight&) = delete;

    bool inFlight() const { return *m_current != nullptr; }

    // Starts `task` unless a run is in flight, then waits for the run in flight. The run belongs to
    // this object, not to the first caller: it goes on when that caller stops waiting.
    asio::awaitable<T> run(Task task) {
        std::shared_ptr<Flight> flight = *m_current;
        if (!flight) {
            flight = std::make_shared<Flight>(m_executor);
            *m_current = flight;
            start(flight, std::move(task));
        }
        while (!flight->done) co_await flight->wakeUp.async_wait(asio::as_tuple(asio::use_awaitable));
        if (flight->error) std::rethrow_exception(flight->error);
        if constexpr (!std::is_void_v<T>) co_return *flight->value;
    }

  private:
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    struct Flight {
        explicit Flight(const asio::any_io_executor& executor)
            : wakeUp(executor, asio::steady_timer::time_point::max()) {}
        bool done = false;
        std::exception_ptr error;
        std::optional<Value> value;
        asio::steady_timer wakeUp;
        // Kept here because a coroutine lambda reads its captures from the closure object.
        Task task;
    };
    using Slot = std::shared_ptr<Flight>;

    void start(const std::shared_ptr<Flight>& flight, Task task) {
        flight->task = std::move(task);
        auto finish = [flight, slot = std::weak_ptr<Slot>(m_current)](std::exception_ptr error) {
            flight->done = true;
            flight->error = std::move(error);
            if (auto current = slot.lock(); current && *current == flight) current->reset();
            flight->wakeUp.cancel();
        };
        if constexpr (std::is_void_v<T>) {
            asio::co_spawn(m_executor, flight->task(), std::move(finish));
        } else {
            asio::co_spawn(m_executor, flight->task(),
                           [flight, finish = std::move(finish)](std::exception_ptr error, T value) mutable {
                               if (!error) flight->value.emplace(std::move(value));
                               finish(std::move(error));
                           });
        }
    }

    asio::any_io_executor m_executor;
    std::shared_ptr<Slot> m_current = std::make_shared<Slot>();
};

} // namespace wt
