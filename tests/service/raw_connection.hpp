#pragma once
// One TCP connection to the service that sends exactly the bytes a test writes, for requests no
// HTTP library would make (broken framing, partial bodies, slow readers).

#include <chrono>
#include <string>
#include <string_view>

namespace wt::service::testing {

class RawConnection {
  public:
    // `receiveBuffer`, when not 0, shrinks the socket's receive buffer, as a reader that never reads
    // keeps the sender's bytes waiting in the sender.
    explicit RawConnection(unsigned short port, int receiveBuffer = 0);
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    // Writes all of `bytes`; false when the peer has closed.
    bool write(std::string_view bytes);

    struct Received {
        std::string bytes;
        bool closed = false; // the service closed the connection (rather than the wait running out)
    };
    // Reads until the service closes the connection or `limit` passes.
    Received readUntilClosed(std::chrono::milliseconds limit);

  private:
    int m_socket = -1;
};

} // namespace wt::service::testing
