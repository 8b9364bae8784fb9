#pragma once
// Serves the stored interface to the web view under wagetick://app/, with the content policy on
// the entry page. GTK main thread only.

#include <webkit/webkit.h>

#include <string>

namespace wt {

inline constexpr const char* kSchemeName = "wagetick";
inline constexpr const char* kEntryUri = "wagetick://app/index.html";
inline constexpr const char* kAppOriginPrefix = "wagetick://app/";

void registerStoredFileScheme(WebKitWebContext* context, std::string contentPolicy);

} // namespace wt
