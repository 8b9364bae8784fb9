#pragma once
// Expected failures as values: a Result holds either a value or an error, shaped like std::expected.

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace wt {

// An error of one of the closed sets of codes a subsystem defines, with a text meant for the user.
template <typename Code> struct Error {
    Code code;
    std::string message;
};

template <typename E> struct Unexpected {
    E error;
};
template <typename E> Unexpected(E) -> Unexpected<E>;

template <typename T, typename E> class [[nodiscard]] Result {
  public:
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(Unexpected<E> failure) : m_state(std::in_place_index<1>, std::move(failure.error)) {}

    bool hasValue() const { return m_state.index() == 0; }
    explicit operator bool() const { return hasValue(); }

    T& value() & {
        assert(hasValue());
        return std::get<0>(m_state);
    }
    const T& value() const& {
        assert(hasValue());
        return std::get<0>(m_state);
    }
    T&& value() && {
        assert(hasValue());
        return std::get<0>(std::move(m_state));
    }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    const E& error() const {
        assert(!hasValue());
        return std::get<1>(m_state);
    }

  private:
    std::variant<T, E> m_state;
};

// Result of an operation that yields nothing on success.
struct Ok {};

} // namespace wt
