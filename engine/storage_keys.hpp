#pragma once
// The keys under which the local store keeps the engine's records.

#include <string_view>

namespace wt {

inline constexpr struct StorageKeys {
    std::string_view SALARY_PARAMS = "salary_params";
    std::string_view WORK_LOG = "work_log";
    std::string_view FISHING_STATE = "fishing_state";
    std::string_view THEME_MODE = "theme_mode";
    std::string_view WISHLIST = "wishlist";
} storageKeys{};

} // namespace wt
