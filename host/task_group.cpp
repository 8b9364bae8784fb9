/*
 * Keeps a shared State that every completion handler also holds, so the bookkeeping outlives the
 * group while coroutines finish. spawn() adds a cancellation signal to a list and binds it to the
 * coroutine; the handler later removes it and, after the last one, wakes join() through the idle
 * timer. cancel() emits on every listed signal.
 */
#include "host/task_group.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/system/system_error.hpp>

#include <exception>
#include <iterator>
#include <list>

namespace wt {

namespace asio = boost::asio;

namespace {

// A cancelled coroutine ends with operation_aborted, thrown at its next wait.
bool isCancellation(const std::exception_ptr& failure) {
    // Rethrowing is how the type inside an exception_ptr is inspected.
    try {
        std::rethrow_exception(failure);
    } catch (const boost::system::system_error& error) {
        return error.code() == asio::error::operation_aborted;
    } catch (...) {
        return false;
    }
}

} // namespace

struct TaskGroup::State {
    explicit State(asio::any_io_executor e) : executor(std::move(e)), idle(executor) {}
    asio::any_io_executor executor;
    std::list<asio::cancellation_signal> signals; // one per running coroutine
    asio::steady_timer idle;                      // cancelled when the last coroutine has ended
};

TaskGroup::TaskGroup(asio::any_io_executor executor)
    : m_state(std::make_shared<State>(std::move(executor))) {}

TaskGroup::~TaskGroup() { cancel(); }

void TaskGroup::spawn(asio::awaitable<void> task) {
    // A std::list keeps entry and the signal's address valid as other entries come and go.
    auto& signal = m_state->signals.emplace_back();
    auto entry = std::prev(m_state->signals.end());
    asio::co_spawn(
        m_state->executor, std::move(task),
        asio::bind_cancellation_slot(signal.slot(), [state = m_state, entry](std::exception_ptr failure) {
            // The coroutine still uses its signal until this handler has returned, so
            // the signal is dropped afterwards.
            asio::post(state->executor, [state, entry] {
                state->signals.erase(entry);
                if (state->signals.empty()) state->idle.cancel();
            });
            // Rethrowing here carries the exception out of the executor's run().
            if (failure && !isCancellation(failure)) std::rethrow_exception(failure);
        }));
}

void TaskGroup::cancel() {
    for (auto& signal : m_state->signals) signal.emit(asio::cancellation_type::terminal);
}

asio::awaitable<void> TaskGroup::join() {
    auto state = m_state;
    while (!state->signals.empty()) {
        // The wait ends only when idle is cancelled; as_tuple turns that abort into a value, and
        // the loop checks again for coroutines spawned meanwhile.
        state->idle.expires_at(asio::steady_timer::time_point::max());
        co_await state->idle.async_wait(asio::as_tuple(asio::use_awaitable));
    }
}

std::size_t TaskGroup::size() const { return m_state->signals.size(); }

} // namespace wt
