#pragma once
// Routes call names to the core's operations. Core thread only: every method runs on the core's
// io_context, one at a time between its own co_awaits.

#include "bridge/rpc.hpp"

#include <boost/asio/awaitable.hpp>

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace wt {

class Dispatcher {
  public:
    using Method = std::function<boost::asio::awaitable<RpcResult>(const Json& params)>;

    // A plain method that answers without waiting.
    using SyncMethod = std::function<RpcResult(const Json& params)>;

    void add(std::string name, Method method);
    void addSync(std::string name, SyncMethod method);
    bool has(std::string_view name) const;

    // One JSON-RPC request text in, its answer text out; an empty text for a notification.
    boost::asio::awaitable<std::string> handle(std::string requestText);

  private:
    std::map<std::string, Method, std::less<>> m_methods;
};

} // namespace wt
