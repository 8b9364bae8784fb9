#pragma once
// Crossing onto the GTK main thread: the only way the core's thread reaches the window.

#include <glib.h>

#include <type_traits>
#include <utility>

namespace wt {

// Runs `task` once on the GTK main thread (at once when already there).
template <typename F> void postToMain(F&& task) {
    using Task = std::decay_t<F>;
    g_main_context_invoke_full(
        nullptr, G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            (*static_cast<Task*>(data))();
            return G_SOURCE_REMOVE;
        },
        new Task(std::forward<F>(task)), [](gpointer data) { delete static_cast<Task*>(data); });
}

} // namespace wt
