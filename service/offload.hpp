#pragma once
// Runs blocking work (database calls, the SMS gateway) on a worker pool and resumes the awaiting
// coroutine on its own executor with the result, so the network thread never waits on storage.

#include <boost/asio/async_result.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <exception>
#include <type_traits>
#include <utility>

namespace wt::service {

// `work` must not throw; it stays with the caller, which is suspended until the result is back, so
// nothing but a pointer crosses into the coroutine machinery (g++ 12 mishandles non-trivial objects
// passed by value there).
template <typename Work>
boost::asio::awaitable<std::invoke_result_t<Work&>> offload(boost::asio::thread_pool& pool, Work& work) {
    using Value = std::invoke_result_t<Work&>;
    Work* job = &work;
    auto initiate = [&pool, job](auto handler) {
        boost::asio::post(pool, [job, handler = std::move(handler)]() mutable {
            Value value = (*job)();
            auto executor = boost::asio::get_associated_executor(handler);
            boost::asio::dispatch(executor,
                                  [handler = std::move(handler), value = std::move(value)]() mutable {
                                      std::move(handler)(std::move(value));
                                  });
        });
    };
    co_return co_await boost::asio::async_initiate<const boost::asio::use_awaitable_t<>&, void(Value)>(
        std::move(initiate), boost::asio::use_awaitable);
}

} // namespace wt::service
