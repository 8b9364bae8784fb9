/*
 * Turns a request target into a stored-file path by cutting query and fragment, percent-decoding
 * in one pass, then refusing results that could misname a stored file.
 */
#include "host/request_path.hpp"

namespace wt {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

Unexpected<Error> refused(std::string why) { return failure(ErrorCode::invalidArgument, std::move(why)); }

} // namespace

Result<std::string> storedFilePathOf(std::string_view target) {
    std::string_view path = target.substr(0, target.find_first_of("?#"));
    if (path.empty() || path == "/") return std::string("/index.html");
    if (path.front() != '/') return refused("the request names no path");

    std::string decoded;
    decoded.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] != '%') {
            decoded += path[i];
            continue;
        }
        // Both digits must exist: "%4" at the end has i + 2 == size and is refused.
        const int high = i + 2 < path.size() ? hexValue(path[i + 1]) : -1;
        const int low = i + 2 < path.size() ? hexValue(path[i + 2]) : -1;
        if (high < 0 || low < 0) return refused("malformed escape in the path");
        // For example "%20" gives 2 * 16 + 0 = 32, a space, so "/a%20b" decodes to "/a b".
        const char byte = static_cast<char>(high * 16 + low);
        // An encoded slash would join two segments into one name; no stored name has one.
        if (byte == '/') return refused("encoded slash in the path");
        decoded += byte;
        i += 2;
    }

    // Checks run on decoded text, so "%00" is refused here and "%2e%2e" below as "..".
    if (decoded.find('\0') != std::string::npos) return refused("NUL in the path");
    std::string_view rest = std::string_view(decoded).substr(1);
    // Walks every segment after the leading slash; empty segments from "//" pass.
    for (;;) {
        const auto slash = rest.find('/');
        const std::string_view segment = rest.substr(0, slash);
        if (segment == "." || segment == "..") return refused("dot segment in the path");
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    return decoded;
}

} // namespace wt
