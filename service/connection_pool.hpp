#pragma once
// Database connections shared by the worker threads: at most `limit` open at once, made on demand,
// each lent to one thread at a time. A lease returns its connection when it ends, unless the holder
// found it broken and discarded it. An idle connection that fails `check` is dropped instead of
// lent. Waiting for a free connection is bounded by `wait`; a connection that cannot be made
// answers the factory's error.

#include "base/result.hpp"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace wt::service {

template <typename Connection> class ConnectionPool {
  public:
    using Factory = std::function<Result<std::unique_ptr<Connection>>()>;
    using Check = std::function<bool(Connection&)>;

    ConnectionPool(Factory factory, Check check, std::size_t limit, std::chrono::milliseconds wait)
        : m_factory(std::move(factory)), m_check(std::move(check)), m_limit(limit), m_wait(wait) {}

    class Lease {
      public:
        Lease(ConnectionPool& pool, std::unique_ptr<Connection> connection)
            : m_pool(&pool), m_connection(std::move(connection)) {}
        Lease(Lease&& other) noexcept
            : m_pool(std::exchange(other.m_pool, nullptr)), m_connection(std::move(other.m_connection)) {}
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Lease& operator=(Lease&&) = delete;
        ~Lease() {
            if (m_pool) m_pool->giveBack(std::move(m_connection));
        }

        Connection& operator*() const { return *m_connection; }
        Connection* operator->() const { return m_connection.get(); }
        void discard() { m_connection.reset(); }

      private:
        ConnectionPool* m_pool;
        std::unique_ptr<Connection> m_connection;
    };

    Result<Lease> acquire() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            if (!m_available.wait_for(lock, m_wait, [&] { return !m_idle.empty() || m_open < m_limit; }))
                return failure(ErrorCode::unavailable, "every database connection stayed busy");
            if (m_idle.empty()) break;
            auto connection = std::move(m_idle.back());
            m_idle.pop_back();
            if (!m_check || m_check(*connection)) return Lease(*this, std::move(connection));
            --m_open;
        }
        ++m_open;
        lock.unlock();
        auto made = m_factory();
        if (!made) {
            giveBack(nullptr);
            return Unexpected{std::move(made).error()};
        }
        return Lease(*this, std::move(made).value());
    }

  private:
    void giveBack(std::unique_ptr<Connection> connection) {
        {
            std::lock_guard lock(m_mutex);
            if (connection)
                m_idle.push_back(std::move(connection));
            else
                --m_open;
        }
        m_available.notify_one();
    }

    Factory m_factory;
    Check m_check;
    std::size_t m_limit;
    std::chrono::milliseconds m_wait;
    std::size_t m_open = 0;
    std::vector<std::unique_ptr<Connection>> m_idle;
    std::mutex m_mutex;
    std::condition_variable m_available;
};

} // namespace wt::service
