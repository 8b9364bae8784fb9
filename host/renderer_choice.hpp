#pragma once
// How the window and the web view render. Without a GPU, GL runs in software: GTK's GL renderer
// and the web view's accelerated compositing then cost more CPU, memory and time to first paint
// than drawing with cairo and without compositing. So the program draws that way exactly when the
// machine has no GPU render node; a machine with a GPU keeps the toolkit's defaults.

#include <filesystem>

namespace wt {

// True when the folder (normally /dev/dri) holds a render node (renderD*).
bool hasGpuRenderNode(const std::filesystem::path& driFolder = "/dev/dri");

// Before the toolkit starts: without a GPU, GTK draws the window with cairo unless GSK_RENDERER is
// already set. Answers whether the machine has a GPU render node.
bool chooseRenderer();

} // namespace wt
