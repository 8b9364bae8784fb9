#pragma once
// The program's identity and its one window, as the window shell and the system see them.

#include <string_view>

namespace wt::identity {

inline constexpr std::string_view kProductName = "Wagetick";
inline constexpr std::string_view kIdentifier = "com.wagetick.app";
inline constexpr std::string_view kVersion = "0.1.11";
inline constexpr std::string_view kDescription = "Wagetick桌面端";
inline constexpr std::string_view kPackageName = "wagetick";

inline constexpr std::string_view kWindowLabel = "main";
inline constexpr std::string_view kWindowTitle = "Wagetick";
inline constexpr std::string_view kEntryPath = "/index.html";
inline constexpr int kWindowWidth = 420;
inline constexpr int kWindowHeight = 780;
inline constexpr int kWindowMinWidth = 360;
inline constexpr int kWindowMinHeight = 640;

} // namespace wt::identity
