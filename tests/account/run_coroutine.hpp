#pragma once
// Runs one coroutine on the io_context until it completes (background work still pending, such as
// a countdown, is left waiting) and answers its value.

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>

#include <exception>
#include <optional>

namespace wt::testing {

template <typename T> T runToEnd(boost::asio::io_context& io, boost::asio::awaitable<T> task) {
    std::optional<T> value;
    std::exception_ptr error;
    boost::asio::co_spawn(io, std::move(task), [&](std::exception_ptr e, T v) {
        error = e;
        if (!e) value.emplace(std::move(v));
        io.stop();
    });
    io.restart();
    io.run();
    if (error) std::rethrow_exception(error);
    return std::move(*value);
}

inline void runToEnd(boost::asio::io_context& io, boost::asio::awaitable<void> task) {
    runToEnd(io, [](boost::asio::awaitable<void> inner) -> boost::asio::awaitable<bool> {
        co_await std::move(inner);
        co_return true;
    }(std::move(task)));
}

} // namespace wt::testing
