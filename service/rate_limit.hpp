#pragma once
// Limits on sending codes: one per phone per interval, and caps per phone and per client address
// over the last 24 hours. Pure.

#include "service/api_error.hpp"
#include "service/repository.hpp"

#include <cstdint>
#include <optional>

namespace wt::service {

struct SmsLimits {
    std::int64_t resendIntervalMs = 60'000;
    int dailyPerPhone = 10;
    int dailyPerAddress = 30;
};

inline constexpr std::int64_t dayMs = 24 * 60 * 60 * 1000;

// The refusal for one more code now, or nothing when it may be sent. `history` counts codes sent
// since now − dayMs.
std::optional<ApiError> checkSmsLimits(const SmsHistory& history, const SmsLimits& limits, std::int64_t now);

} // namespace wt::service
