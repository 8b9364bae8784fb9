#pragma once
// The native services in browser mode: forwarded to the page over the event stream. A message
// becomes the page's alert, a confirmation the page's confirm (answered by dialog.answer), a saved
// file a download. Core thread only.

#include "bridge/dispatcher.hpp"
#include "bridge/native_services.hpp"
#include "host/browser_server.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>

#include <map>
#include <memory>

namespace wt {

class BrowserNativeServices final : public NativeServices {
  public:
    BrowserNativeServices(boost::asio::io_context& context, BrowserServer& server);

    // dialog.answer {id, ok}: the page's answer to a forwarded confirmation.
    void addAnswerMethod(Dispatcher& dispatcher);

    void message(std::string text) override;
    boost::asio::awaitable<bool> confirm(std::string text) override;
    boost::asio::awaitable<Result<SaveOutcome>> saveTextFile(SaveFileRequest request) override;

  private:
    struct Pending {
        std::shared_ptr<boost::asio::steady_timer> signal;
        bool ok = false;
    };

    boost::asio::io_context& m_context;
    BrowserServer& m_server;
    std::map<std::int64_t, Pending> m_pending;
    std::int64_t m_nextId = 1;
};

} // namespace wt
