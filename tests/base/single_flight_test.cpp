/*
 * Tests SingleFlight<T> on a single asio io_context. Calls to run() made while a run is in
 * progress share that one execution of the task and all receive its result or its exception. A
 * call made after the run ends starts a new run. Gate holds the task suspended until the test
 * releases it, so the test controls when the run finishes.
 */
#include "base/single_flight.hpp"

#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace wt {
namespace {

// A gate the test opens by hand, so a run stays in flight until the test says otherwise.
struct Gate {
    // The timer expires at the largest time point, so it never fires by itself and only cancel()
    // wakes the waiter.
    explicit Gate(asio::io_context& io) : timer(io, asio::steady_timer::time_point::max()) {}
    // Waiting with as_tuple turns the cancellation into a returned error code instead of an
    // exception. The loop waits again after any wake that comes while open is still false.
    asio::awaitable<void> pass() {
        while (!open) co_await timer.async_wait(asio::as_tuple(asio::use_awaitable));
    }
    void release() {
        // open is set before the cancel so the woken waiter sees it and leaves its loop.
        open = true;
        timer.cancel();
    }
    bool open = false;
    asio::steady_timer timer;
};

TEST(SingleFlight, LateCallersJoinTheRunInFlight) {
    asio::io_context io;
    SingleFlight<int> flight(io.get_executor());
    Gate gate(io);
    int starts = 0;
    std::vector<int> answers;
    auto task = [&]() -> asio::awaitable<int> {
        ++starts;
        co_await gate.pass();
        co_return starts * 10;
    };
    auto caller = [&]() -> asio::awaitable<void> { answers.push_back(co_await flight.run(task)); };
    asio::co_spawn(io, caller(), asio::detached);
    asio::co_spawn(io, caller(), asio::detached);
    // poll runs only the handlers that are ready, so both callers start and then park on the gate
    // without io blocking.
    io.poll();
    EXPECT_TRUE(flight.inFlight());
    // This third caller arrives after the run has started and must join it rather than start
    // another.
    asio::co_spawn(io, caller(), asio::detached);
    io.poll();
    gate.release();
    io.run();
    EXPECT_EQ(starts, 1);
    // The task runs once with starts at 1, so all three callers get 1 * 10.
    EXPECT_EQ(answers, (std::vector<int>{10, 10, 10}));
    EXPECT_FALSE(flight.inFlight());

    // run() returned because io ran out of work, and the context must be restarted before it can
    // run again.
    io.restart();
    asio::co_spawn(io, caller(), asio::detached);
    io.run();
    EXPECT_EQ(starts, 2) << "a call after the run ended starts a new run";
    EXPECT_EQ(answers.back(), 20);
}

TEST(SingleFlight, EveryCallerOfAFailedRunSeesTheError) {
    asio::io_context io;
    // SingleFlight<> is used here with a task that returns nothing.
    SingleFlight<> flight(io.get_executor());
    Gate gate(io);
    int starts = 0;
    int failures = 0;
    auto task = [&]() -> asio::awaitable<void> {
        ++starts;
        co_await gate.pass();
        throw std::runtime_error("refused");
    };
    auto caller = [&]() -> asio::awaitable<void> {
        try {
            co_await flight.run(task);
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "refused");
            ++failures;
        }
    };
    asio::co_spawn(io, caller(), asio::detached);
    asio::co_spawn(io, caller(), asio::detached);
    io.poll();
    gate.release();
    io.run();
    EXPECT_EQ(starts, 1);
    // The one exception thrown by the single run reaches both callers, and inFlight is cleared
    // afterwards so later calls are not stuck.
    EXPECT_EQ(failures, 2);
    EXPECT_FALSE(flight.inFlight());
}

// The task finishes without ever suspending, and its caller must still get the result.
TEST(SingleFlight, ATaskThatNeverWaitsStillAnswersItsCaller) {
    asio::io_context io;
    SingleFlight<int> flight(io.get_executor());
    int answer = 0;
    asio::co_spawn(
        io,
        [&]() -> asio::awaitable<void> {
            answer = co_await flight.run([]() -> asio::awaitable<int> { co_return 7; });
        },
        asio::detached);
    io.run();
    EXPECT_EQ(answer, 7);
}

} // namespace
} // namespace wt
