#pragma once
// A loopback HTTP proxy in front of a service, for tests: every connection is passed on to the
// service, or meets the fault the test has set. It runs on the io_context it is given, beside the
// client it serves; connections still open when it ends are left to that io_context.

#include <boost/asio/io_context.hpp>

#include <memory>
#include <string>

namespace wt::testing {

class FaultProxy {
  public:
    enum class Mode {
        pass,  // the request goes to the service and its whole answer comes back
        drop,  // the request is read, the connection closed without an answer
        delay, // the request is read and never answered; the connection stays open until the client gives up
        reply, // the request is read and answered with the raw reply set with the mode
        truncate, // the service's answer comes back cut off in the middle of its body
    };

    FaultProxy(boost::asio::io_context& io, unsigned short servicePort);
    ~FaultProxy();
    FaultProxy(const FaultProxy&) = delete;
    FaultProxy& operator=(const FaultProxy&) = delete;

    std::string origin() const;
    // Connections accepted from now on meet `mode`; `reply` is the raw HTTP answer of Mode::reply.
    void set(Mode mode, std::string reply = {});

    // Shared with the connections, which may outlive the proxy.
    struct State;

  private:
    std::shared_ptr<State> m_state;
};

} // namespace wt::testing
