#pragma once
// How the web view renders. Accelerated compositing pays off with a GPU; without one it runs on a
// software GL and costs more CPU, memory and time to first paint than drawing directly, so the
// program turns it off exactly when the machine has no GPU render node.

#include <filesystem>

namespace wt {

// True when the folder (normally /dev/dri) holds a render node (renderD*).
bool hasGpuRenderNode(const std::filesystem::path& driFolder = "/dev/dri");

} // namespace wt
