#pragma once
// The slacking-off timer: while `isFishing` is true the day counts as worked only up to `startAt`.

#include "base/json.hpp"

#include <cstdint>

namespace wt {

struct FishingState {
    bool isFishing = false;
    std::int64_t startAt = 0; // ms since the epoch when slacking-off began; 0 when not slacking off

    bool operator==(const FishingState&) const = default;
};

// Members `isFishing`, `startAt`.
Json toJson(const FishingState& state);
// A stored record as JavaScript reads it: `isFishing` counts when truthy, `startAt` when it is a
// number within the range of a JavaScript Date (else 0). Anything but a record is the idle state.
FishingState fishingStateFromJson(const Json& value);

} // namespace wt
