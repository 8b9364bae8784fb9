/*
 * Exercises TaskGroup on one io_context. spawn adds coroutines, size counts those still running,
 * cancel aborts their pending waits, and join completes once none remain, or at once if none were
 * started. The tests also require that an exception thrown by a task propagates out of
 * io_context::run, while the operation_aborted of a cancelled task ends it without error.
 */
#include "host/task_group.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <gtest/gtest.h>

#include <stdexcept>

namespace wt {
namespace {

namespace asio = boost::asio;

// Waits on a timer that never fires by itself; counts how it ended.
asio::awaitable<void> waitForever(int& ended) {
    // A deadline of time_point::max means only cancellation ends this wait.
    asio::steady_timer never(co_await asio::this_coro::executor, asio::steady_timer::time_point::max());
    // as_tuple turns the abort into an error code instead of an exception, so the coroutine counts
    // it and returns normally.
    auto [error] = co_await never.async_wait(asio::as_tuple(asio::use_awaitable));
    if (error == asio::error::operation_aborted) ++ended;
}

TEST(TaskGroup, CancelEndsEveryTaskAndJoinWaitsForThem) {
    asio::io_context context;
    TaskGroup tasks(context.get_executor());
    int ended = 0;
    for (int i = 0; i < 3; ++i) tasks.spawn(waitForever(ended));
    bool joined = false;
    asio::co_spawn(
        context,
        [&]() -> asio::awaitable<void> {
            EXPECT_EQ(tasks.size(), 3u);
            tasks.cancel();
            co_await tasks.join();
            joined = true;
        },
        [](std::exception_ptr failure) { ASSERT_FALSE(failure); });
    // run returns only when no work is left, which needs all three waits aborted and the join
    // finished.
    context.run();
    EXPECT_TRUE(joined);
    EXPECT_EQ(ended, 3);
    EXPECT_EQ(tasks.size(), 0u);
}

TEST(TaskGroup, JoinWithNothingRunningCompletesAtOnce) {
    asio::io_context context;
    TaskGroup tasks(context.get_executor());
    bool joined = false;
    asio::co_spawn(
        context,
        [&]() -> asio::awaitable<void> {
            co_await tasks.join();
            joined = true;
        },
        [](std::exception_ptr failure) { ASSERT_FALSE(failure); });
    context.run();
    EXPECT_TRUE(joined);
}

TEST(TaskGroup, ATaskThatThrowsIsABugAndIsNotSwallowed) {
    asio::io_context context;
    TaskGroup tasks(context.get_executor());
    tasks.spawn([]() -> asio::awaitable<void> {
        // The post makes the throw happen inside run instead of during spawn.
        co_await asio::post(co_await asio::this_coro::executor, asio::use_awaitable);
        throw std::logic_error("broken");
    }());
    EXPECT_THROW(context.run(), std::logic_error);
}

TEST(TaskGroup, ATaskCancelledAtItsNextWaitEndsQuietly) {
    // After cancellation a coroutine throws operation_aborted at its next wait; that is its end,
    // not a failure.
    asio::io_context context;
    TaskGroup tasks(context.get_executor());
    bool reachedSecondWait = false;
    tasks.spawn([&]() -> asio::awaitable<void> {
        asio::steady_timer never(co_await asio::this_coro::executor, asio::steady_timer::time_point::max());
        co_await never.async_wait(asio::as_tuple(asio::use_awaitable));
        reachedSecondWait = true;
        // Without as_tuple this wait throws operation_aborted; since the timer never fires, it
        // ends only if the cancellation still holds after the first aborted wait.
        co_await never.async_wait(asio::use_awaitable);
        ADD_FAILURE() << "the second wait should not complete";
    }());
    asio::post(context, [&] { tasks.cancel(); });
    EXPECT_NO_THROW(context.run());
    EXPECT_TRUE(reachedSecondWait);
    EXPECT_EQ(tasks.size(), 0u);
}

} // namespace
} // namespace wt
