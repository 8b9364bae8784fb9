#pragma once
// A value that pages and the bridge follow. A subscriber is called at once with the current value
// and again after every change. Setting a text, number or flag to an equal value does not notify;
// setting a record or a list always notifies, even when it is equal (or the same) record.
// Core thread only.

#include "base/json.hpp"

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace wt {

// Ends one subscription when destroyed or when unsubscribe() is called, whichever comes first.
// Outliving the observable is harmless.
class Subscription {
  public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : m_cancel(std::move(cancel)) {}
    Subscription(Subscription&& other) noexcept : m_cancel(std::exchange(other.m_cancel, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            unsubscribe();
            m_cancel = std::exchange(other.m_cancel, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { unsubscribe(); }

    void unsubscribe() {
        if (auto cancel = std::exchange(m_cancel, nullptr)) cancel();
    }

  private:
    std::function<void()> m_cancel;
};

namespace observable_detail {

template <typename T>
constexpr bool isPlainValue = std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, std::string>;

template <typename T> bool samePlainValue(const T& a, const T& b) {
    if constexpr (std::is_floating_point_v<T>) {
        if (std::isnan(a) && std::isnan(b)) return true;
    }
    return a == b;
}

// Whether replacing `current` by `next` must reach the subscribers.
template <typename T> bool mustNotify(const T& current, const T& next) {
    if constexpr (isPlainValue<T>) {
        return !samePlainValue(current, next);
    } else if constexpr (std::is_same_v<T, Json>) {
        if (current.is_structured() || next.is_structured()) return true;
        if (current.is_number() && next.is_number())
            return !samePlainValue(current.template get<double>(), next.template get<double>());
        return current != next;
    } else {
        return true;
    }
}

} // namespace observable_detail

template <typename T> class Observable {
  public:
    using Subscriber = std::function<void(const T&)>;

    explicit Observable(T initial) : m_value(std::move(initial)) {}
    Observable(const Observable&) = delete;
    Observable& operator=(const Observable&) = delete;

    const T& get() const { return m_value; }

    // A set made by a subscriber while subscribers are being called restarts the round with the
    // newest value, so every subscriber ends on the value the observable holds.
    void set(T next) {
        const bool notify = observable_detail::mustNotify(m_value, next);
        m_value = std::move(next);
        if (!notify) return;
        if (m_notifying) {
            m_restart = true;
            return;
        }
        m_notifying = true;
        struct Reset {
            bool& flag;
            ~Reset() { flag = false; }
        } reset{m_notifying};
        do {
            m_restart = false;
            for (const auto& [id, subscriber] : snapshot()) {
                if (m_restart) break;
                if (m_registry->subscribers.contains(id)) (*subscriber)(m_value);
            }
        } while (m_restart);
    }

    [[nodiscard]] Subscription subscribe(Subscriber subscriber) {
        const std::uint64_t id = m_registry->nextId++;
        auto shared = std::make_shared<Subscriber>(std::move(subscriber));
        m_registry->subscribers.emplace(id, shared);
        Subscription subscription([weak = std::weak_ptr<Registry>(m_registry), id] {
            if (auto registry = weak.lock()) registry->subscribers.erase(id);
        });
        (*shared)(m_value);
        return subscription;
    }

  private:
    struct Registry {
        std::uint64_t nextId = 0;
        std::map<std::uint64_t, std::shared_ptr<Subscriber>> subscribers;
    };

    // Subscribers may subscribe or unsubscribe while being called; iterate over a copy.
    std::vector<std::pair<std::uint64_t, std::shared_ptr<Subscriber>>> snapshot() const {
        return {m_registry->subscribers.begin(), m_registry->subscribers.end()};
    }

    T m_value;
    std::shared_ptr<Registry> m_registry = std::make_shared<Registry>();
    bool m_notifying = false;
    bool m_restart = false;
};

} // namespace wt
