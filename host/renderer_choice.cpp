/*
 * Probes for a GPU render node and, without one, picks GTK's cairo renderer.
 */
#include "host/renderer_choice.hpp"

#include <cstdlib>
#include <system_error>

namespace wt {

bool hasGpuRenderNode(const std::filesystem::path& driFolder) {
    std::error_code error;
    // A missing or unreadable folder ends the loop through the error code, giving false.
    for (const auto& entry : std::filesystem::directory_iterator(driFolder, error)) {
        if (entry.path().filename().string().starts_with("renderD")) return true;
    }
    return false;
}

bool chooseRenderer() {
    const bool gpu = hasGpuRenderNode();
    if (!gpu) setenv("GSK_RENDERER", "cairo", 0);
    return gpu;
}

} // namespace wt
