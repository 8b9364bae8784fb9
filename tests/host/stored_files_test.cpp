/*
 * Checks the embedded file table against the build output on disk: every path must be present and
 * byte-identical, lookups must match exactly and otherwise fail with notFound, percent-encoded
 * worker picture names must decode, content types must follow the extension, and the policy text
 * must be fixed. builtFiles rebuilds the expected path-to-file map without using the table. It
 * draws on the UI dist directory, the workers directory mounted under /assets/workers, and two
 * icons. The first test requires the two path sets to be equal in both directions.
 */
#include "host/content_policy.hpp"
#include "host/request_path.hpp"
#include "host/stored_files.hpp"
#include "tests/host/worker_pictures.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace wt {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps image bytes unchanged; a missing file reads as an empty string.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The built files, as the build step found them: path in the table -> file on disk.
std::map<std::string, fs::path> builtFiles() {
    std::map<std::string, fs::path> files;
    const std::pair<fs::path, std::string> roots[] = {{WAGETICK_UI_DIST, ""},
                                                      {WAGETICK_WORKERS_DIR, "/assets/workers"}};
    for (const auto& [root, prefix] : roots) {
        if (!fs::is_directory(root)) continue;
        for (const auto& item : fs::recursive_directory_iterator(root)) {
            // Keys are the prefix plus the forward-slash relative path, so workers/office/a.webp
            // becomes /assets/workers/office/a.webp.
            if (item.is_regular_file())
                files[prefix + "/" + fs::relative(item.path(), root).generic_string()] = item.path();
        }
    }
    // The favicons are named from the icons directory instead of walked, and they overwrite any
    // same-named file found under the dist root.
    files["/favicon.ico"] = fs::path(WAGETICK_ICONS_DIR) / "icon.ico";
    files["/favicon.png"] = fs::path(WAGETICK_ICONS_DIR) / "128x128.png";
    return files;
}

TEST(StoredFiles, EveryPathGivesExactlyTheBuiltBytes) {
    auto files = builtFiles();
    // Guards against an empty or misplaced dist directory, which would otherwise leave only the
    // favicons to compare.
    ASSERT_TRUE(files.contains("/index.html"));
    ASSERT_TRUE(files.contains("/assets/startup.js"));
    std::set<std::string> stored;
    for (const auto& file : storedFiles()) stored.insert(std::string(file.path));
    std::set<std::string> built;
    for (const auto& [path, _] : files) built.insert(path);
    EXPECT_EQ(stored, built);

    for (const auto& [path, onDisk] : files) {
        SCOPED_TRACE(path);
        auto bytes = readStoredFile(path);
        ASSERT_TRUE(bytes.hasValue());
        const std::string expected = readFile(onDisk);
        // Compared whole, reported by size: the files are images and scripts.
        EXPECT_TRUE(*bytes == expected)
            << "stored " << bytes->size() << " bytes, built " << expected.size() << " bytes";
    }
}

// Lookup is exact: an empty path, the root, a near miss, a missing leading slash, a directory, a
// dot-dot path and a different case all give notFound.
TEST(StoredFiles, UnknownPathsAreNotFound) {
    for (std::string_view path :
         {"", "/", "/index.htm", "index.html", "/assets/", "/../index.html", "/INDEX.HTML"}) {
        SCOPED_TRACE(path);
        auto bytes = readStoredFile(path);
        ASSERT_FALSE(bytes.hasValue());
        EXPECT_EQ(bytes.error().code, ErrorCode::notFound);
    }
}

TEST(StoredFiles, APictureOfEveryTradeIsFoundByItsEncodedAndItsPlainName) {
    const auto pictures = onePictureOfEveryTrade();
    EXPECT_EQ(pictures.size(), 6u);
    for (const auto& picture : pictures) {
        for (const std::string& target : {percentEncoded(picture.path), picture.path}) {
            SCOPED_TRACE(target);
            // Both the encoded and the plain form must decode to a path that the table holds.
            auto decoded = storedFilePathOf(target);
            ASSERT_TRUE(decoded.hasValue()) << decoded.error().message;
            auto bytes = readStoredFile(*decoded);
            ASSERT_TRUE(bytes.hasValue()) << bytes.error().message;
            EXPECT_TRUE(*bytes == fileBytes(picture.file));
        }
    }
}

TEST(StoredFiles, ContentTypeFollowsTheExtension) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"/index.html", "text/html; charset=utf-8"},
        {"/assets/index-abc.js", "text/javascript; charset=utf-8"},
        {"/assets/index-abc.css", "text/css; charset=utf-8"},
        {"/assets/workers/office/01-男-精神满满.webp", "image/webp"},
        {"/no-extension", "application/octet-stream"},
    };
    for (auto [path, type] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(contentTypeFor(path), type);
    }
}

// The service origin appears only in img-src and connect-src, and scripts stay limited to 'self'.
TEST(ContentPolicy, AllowsOnlyItselfAndTheServiceOrigin) {
    EXPECT_EQ(
        contentSecurityPolicy("https://api.example.com"),
        "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
        "img-src 'self' data: blob: https://api.example.com; connect-src 'self' https://api.example.com; "
        "font-src 'self' data:; object-src 'none'; base-uri 'self'; form-action 'none'");
}

} // namespace
} // namespace wt
