#pragma once
// Serves the stored interface to the web view under wagetick://app/, with the content policy on
// the entry page. GTK main thread only.

#include <webkit/webkit.h>

#include <string>
#include <string_view>

namespace wt {

inline constexpr const char* schemeName = "wagetick";
inline constexpr const char* entryUri = "wagetick://app/index.html";
inline constexpr const char* appOriginPrefix = "wagetick://app/";
inline constexpr std::string_view appOrigin = "wagetick://app";

void registerStoredFileScheme(WebKitWebContext* context, std::string contentPolicy);

} // namespace wt
