#pragma once
// Expected failures as values: a Result holds either a value or an Error, shaped like std::expected
// (which g++ 12 has only in C++23). Bugs are assertions, never Results.

#include "base/error.hpp"

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace wt {

template <typename E> struct Unexpected { E error; };
template <typename E> Unexpected(E) -> Unexpected<E>;

// A failure of `code` with `message`, ready to return from a function answering any Result<T>.
inline Unexpected<Error> failure(ErrorCode code, std::string message) {
    return Unexpected{Error{code, std::move(message)}};
}

// An error of a finer, subsystem-local set of codes, for the few places that still keep one.
template <typename Code> struct CodedError {
    Code code;
    std::string message;
};

template <typename T, typename E = Error> class [[nodiscard]] Result {
  public:
    using ValueType = T;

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
    T&& operator*() && { return std::move(*this).value(); }

    const E& error() const& {
        assert(!hasValue());
        return std::get<1>(m_state);
    }
    E&& error() && {
        assert(!hasValue());
        return std::get<1>(std::move(m_state));
    }

  private:
    std::variant<T, E> m_state;
};

// Result of an operation that yields nothing on success.
struct Ok {};

} // namespace wt

// Evaluates `expr`, a Result; on failure returns its error from the enclosing function, otherwise
// yields the value. Use as `auto v = TRY(f());` or `TRY(g());`. Not inside coroutines: write the
// co_return out there. (A GNU statement expression, which g++ and clang both take.)
#define TRY(expr)                                                                                            \
    __extension__({                                                                                          \
        auto wtTryResult_ = (expr);                                                                          \
        if (!wtTryResult_) return ::wt::Unexpected{std::move(wtTryResult_).error()};                         \
        std::move(wtTryResult_).value();                                                                     \
    })
