#pragma once
// The program's identity and its one window, as the window shell and the system see them. The
// version is a build setting: wt::buildInfo::version.

#include <string_view>

namespace wt::identity {

inline constexpr std::string_view productName = "Wagetick";
inline constexpr std::string_view identifier = "com.wagetick.app";
inline constexpr std::string_view description = "Wagetick桌面端";
inline constexpr std::string_view packageName = "wagetick";

inline constexpr std::string_view windowLabel = "main";
inline constexpr std::string_view windowTitle = "Wagetick";
inline constexpr std::string_view entryPath = "/index.html";
inline constexpr int windowWidth = 420;
inline constexpr int windowHeight = 780;
inline constexpr int windowMinWidth = 360;
inline constexpr int windowMinHeight = 640;
// The page's background (ui/lib/tokens.css --bg, light and dark), drawn by the window from its first
// frame so that it is not blank while the page loads.
inline constexpr const char* windowBackgroundLight = "#f7f3ec";
inline constexpr const char* windowBackgroundDark = "#0d1526";

} // namespace wt::identity
