#pragma once
// The desktop program: builds the configuration, opens the window and runs GTK's event loop on
// the main thread while the core runs on its own thread. Answers the process's exit status.

namespace wt {

int runDesktop();

} // namespace wt
