#pragma once
// The one source of "now" for the core: wall time in milliseconds since 1970-01-01 UTC and the
// local calendar of that instant. Production code takes a Clock&; tests hand in a PinnedClock.

#include "base/local_time.hpp"

#include <cstdint>

namespace wt {

class Clock {
  public:
    virtual ~Clock() = default;

    // Milliseconds since 1970-01-01 UTC, as Date.now() answers them.
    virtual std::int64_t nowMs() const = 0;

    // The local calendar and time of day of nowMs().
    LocalDateTime localNow() const { return localDateTime(nowMs()); }
};

// The machine's wall clock. Thread-safe.
class SystemClock final : public Clock {
  public:
    std::int64_t nowMs() const override;
};

// A clock that stands still until told otherwise. Not thread-safe: tests set and read it on the
// thread that runs the code under test.
class PinnedClock final : public Clock {
  public:
    explicit PinnedClock(std::int64_t nowMs) : m_nowMs(nowMs) {}

    std::int64_t nowMs() const override { return m_nowMs; }
    void set(std::int64_t nowMs) { m_nowMs = nowMs; }
    void advance(std::int64_t deltaMs) { m_nowMs += deltaMs; }

  private:
    std::int64_t m_nowMs;
};

} // namespace wt
