#include "store/fishing_state.hpp"

#include <cmath>

namespace wt {

namespace {

bool truthy(const Json& value) {
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_number()) {
        const double number = value.get<double>();
        return number != 0 && !std::isnan(number);
    }
    if (value.is_string()) return !value.get<std::string>().empty();
    return value.is_structured();
}

} // namespace

Json toJson(const FishingState& state) {
    return {{"isFishing", state.isFishing}, {"startAt", static_cast<double>(state.startAt)}};
}

FishingState fishingStateFromJson(const Json& value) {
    FishingState state;
    if (!value.is_object()) return state;
    if (auto flag = value.find("isFishing"); flag != value.end()) state.isFishing = truthy(*flag);
    if (auto start = value.find("startAt"); start != value.end() && start->is_number()) {
        const double ms = start->get<double>();
        // Beyond the range of a JavaScript Date no calendar day matches, so the start has no
        // effect; reading it as none also keeps the conversion below defined.
        constexpr double timeRangeMs = 8.64e15;
        if (std::abs(ms) <= timeRangeMs) state.startAt = static_cast<std::int64_t>(ms);
    }
    return state;
}

} // namespace wt
