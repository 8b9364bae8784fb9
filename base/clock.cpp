/*
 * Reads the system wall clock and truncates it to whole milliseconds since the epoch.
 */
#include "base/clock.hpp"

#include <chrono>

namespace wt {

std::int64_t SystemClock::nowMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace wt
