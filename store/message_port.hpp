#pragma once
// Shows the user a message in a native message box with an OK button, without blocking the core.
// The host implements it. Core thread only (the implementation posts to its own thread).

#include <string>

namespace wt {

class MessagePort {
  public:
    virtual ~MessagePort() = default;
    virtual void showMessage(const std::string& text) = 0;
};

} // namespace wt
