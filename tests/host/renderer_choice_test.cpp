/*
 * Checks hasGpuRenderNode against a scratch folder: false while the folder is missing or holds
 * only card0, true once an entry named renderD128 exists. Each std::ofstream temporary creates an
 * empty file.
 */
#include "host/renderer_choice.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace wt {
namespace {

namespace fs = std::filesystem;

TEST(RendererChoice, SeesARenderNodeOnly) {
    const fs::path folder = fs::temp_directory_path() / "wagetick-renderer-choice-test";
    fs::remove_all(folder);
    EXPECT_FALSE(hasGpuRenderNode(folder)); // missing folder
    fs::create_directories(folder);
    std::ofstream(folder / "card0");
    EXPECT_FALSE(hasGpuRenderNode(folder)); // a display card without a render node
    std::ofstream(folder / "renderD128");
    EXPECT_TRUE(hasGpuRenderNode(folder));
    fs::remove_all(folder);
}

} // namespace
} // namespace wt
