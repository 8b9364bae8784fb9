#pragma once
// The native services of the desktop: GTK message boxes and the save dialog. Called on the core
// thread; the dialogs run on the GTK main thread and their answers come back to the core thread.

#include "bridge/native_services.hpp"

#include <boost/asio/io_context.hpp>

#include <gtk/gtk.h>

namespace wt {

class GtkNativeServices final : public NativeServices {
  public:
    explicit GtkNativeServices(boost::asio::io_context& core) : m_core(core) {}

    // The window the dialogs belong to. GTK main thread only; the window outlives every dialog.
    void setParent(GtkWindow* parent) { m_parent = parent; }

    void message(std::string text) override;
    boost::asio::awaitable<bool> confirm(std::string text) override;
    boost::asio::awaitable<Result<SaveOutcome>> saveTextFile(SaveFileRequest request) override;

  private:
    boost::asio::io_context& m_core;
    GtkWindow* m_parent = nullptr;
};

} // namespace wt
