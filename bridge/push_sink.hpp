#pragma once
// Where the core's pushes go: the desktop web view or the browser's event streams.
// Called on the core thread; an implementation crosses to its own thread by posting.

#include "base/json.hpp"

#include <string_view>

namespace wt {

class PushSink {
  public:
    virtual ~PushSink() = default;
    virtual void push(std::string_view event, const Json& payload) = 0;
};

} // namespace wt
