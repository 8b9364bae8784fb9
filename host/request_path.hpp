#pragma once
// The stored-file path a request names, read the same way by the desktop scheme and browser mode.
// Browsers and WebKit send non-ASCII names percent-encoded, so the path is decoded, once, as a URL
// path. Safe to call from any thread.

#include "base/result.hpp"

#include <string>
#include <string_view>

namespace wt {

// The URL path of `target` (from its first "/" up to "?" or "#"), percent-decoded once; "" and "/"
// name the entry page "/index.html". invalidArgument for a target that is not a path, a malformed
// escape, an encoded "/" (%2F), a "." or ".." segment or a NUL after decoding: such a request names
// no stored file and must not be looked up.
Result<std::string> storedFilePathOf(std::string_view target);

} // namespace wt
