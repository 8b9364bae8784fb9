#include "host/renderer_choice.hpp"

#include <system_error>

namespace wt {

bool hasGpuRenderNode(const std::filesystem::path& driFolder) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(driFolder, error)) {
        if (entry.path().filename().string().starts_with("renderD")) return true;
    }
    return false;
}

} // namespace wt
