#pragma once
// Runs one coroutine on the io_context until it completes (background work still pending, such as
// a countdown, is left waiting) and answers its value.

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>

#include <exception>
#include <optional>

namespace wt::testing {

inline void runToEnd(boost::asio::io_context& io, boost::asio::awaitable<void> task) {
    std::exception_ptr error;
    boost::asio::co_spawn(io, std::move(task), [&](std::exception_ptr e) {
        error = e;
        io.stop();
    });
    io.restart();
    io.run();
    if (error) std::rethrow_exception(error);
}

template <typename T> T runToEnd(boost::asio::io_context& io, boost::asio::awaitable<T> task) {
    std::optional<T> value;
    runToEnd(io, [](boost::asio::awaitable<T> inner, std::optional<T>* out) -> boost::asio::awaitable<void> {
        out->emplace(co_await std::move(inner));
    }(std::move(task), &value));
    return std::move(*value);
}

} // namespace wt::testing
