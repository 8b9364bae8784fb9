/*
 * Table tests of storedFilePathOf. Accepted targets map to a decoded path: empty and "/" become
 * /index.html, and the query and fragment are dropped. Percent-escapes in either letter case are
 * decoded once to UTF-8, and raw UTF-8 and plus signs pass unchanged. Refused targets all give
 * invalidArgument: relative or absolute-form targets, encoded slashes, dot segments raw or
 * encoded, NUL raw or encoded, and short or non-hex escapes.
 */
#include "host/request_path.hpp"

#include <gtest/gtest.h>

namespace wt {
namespace {

TEST(RequestPath, DecodesOnceAsAUrlPath) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", "/index.html"},
        {"/", "/index.html"},
        {"/?s=abc", "/index.html"},
        {"/assets/index-abc.js?v=1#top", "/assets/index-abc.js"},
        {"/assets/workers/office/01-%E7%94%B7-%E7%B2%BE%E7%A5%9E%E6%BB%A1%E6%BB%A1.webp",
         "/assets/workers/office/01-男-精神满满.webp"},
        {"/assets/workers/office/01-%e7%94%b7-%e7%b2%be%e7%a5%9e%e6%bb%a1%e6%bb%a1.webp",
         "/assets/workers/office/01-男-精神满满.webp"},
        {"/assets/workers/office/01-男-精神满满.webp", "/assets/workers/office/01-男-精神满满.webp"},
        {"/a%2520b", "/a%20b"}, // once: an encoded percent stays a percent
        {"/a+b", "/a+b"},
        {"/..a/b..", "/..a/b.."},
    };
    // For example, "/a%2520b" decodes %25 to %, giving "/a%20b", and the %20 that results is not
    // decoded a second time.
    for (auto [target, path] : cases) {
        SCOPED_TRACE(target);
        auto decoded = storedFilePathOf(target);
        ASSERT_TRUE(decoded.hasValue()) << decoded.error().message;
        EXPECT_EQ(*decoded, path);
    }
}

TEST(RequestPath, RefusesWhatNamesNoStoredFile) {
    const std::string_view cases[] = {
        "index.html",
        "http://127.0.0.1:1/index.html",
        "/assets%2Fstartup.js",
        "/assets%2fstartup.js",
        "/../index.html",
        "/assets/../index.html",
        "/assets/%2E%2E/index.html",
        "/assets/%2e./index.html",
        "/assets/./startup.js",
        "/assets/%2E/startup.js",
        "/index.html/..",
        "/index.html%00.webp",
        std::string_view("/index.html\0.webp", 17),
        "/index%",
        "/index%4",
        "/index%G1.html",
    };
    for (std::string_view target : cases) {
        SCOPED_TRACE(target);
        auto decoded = storedFilePathOf(target);
        // Prints the decoded path if a target that should be refused was accepted.
        ASSERT_FALSE(decoded.hasValue()) << *decoded;
        EXPECT_EQ(decoded.error().code, ErrorCode::invalidArgument);
    }
}

} // namespace
} // namespace wt
