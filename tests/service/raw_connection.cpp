/*
 * Opens a plain TCP connection to the service on the loopback address so a test can send exactly
 * the bytes it chooses. The constructor connects or throws. write pushes every byte through
 * repeated send calls. readUntilClosed collects whatever the service answers until it hangs up or
 * a deadline passes. The destructor closes the socket, so each object owns one connection.
 */
#include "tests/service/raw_connection.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace wt::service::testing {

RawConnection::RawConnection(unsigned short port, int receiveBuffer)
    : m_socket(::socket(AF_INET, SOCK_STREAM, 0)) {
    // The buffer size is set before connect, while the connection's receive window has yet to be
    // agreed.
    if (m_socket >= 0 && receiveBuffer > 0)
        ::setsockopt(m_socket, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (m_socket < 0 || ::connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        throw std::runtime_error("cannot connect to the service");
}

RawConnection::~RawConnection() {
    if (m_socket >= 0) ::close(m_socket);
}

bool RawConnection::write(std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL makes a closed peer yield a failed send instead of a SIGPIPE that would end
        // the test process; a short send leaves the rest for the next turn of the loop.
        auto sent = ::send(m_socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

RawConnection::Received RawConnection::readUntilClosed(std::chrono::milliseconds limit) {
    Received received;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    char chunk[4096];
    for (;;) {
        // The time left is measured again on each turn, so all the polls together wait no longer
        // than `limit`.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        if (left.count() <= 0) return received;
        pollfd ready{m_socket, POLLIN, 0};
        // A poll timeout or error ends the read with `closed` left false, which tells the caller
        // the wait ran out.
        if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0) return received;
        auto count = ::recv(m_socket, chunk, sizeof chunk, 0);
        // Zero bytes means the service closed its end; a receive error is counted as closed too.
        if (count <= 0) {
            received.closed = true;
            return received;
        }
        received.bytes.append(chunk, static_cast<std::size_t>(count));
    }
}

} // namespace wt::service::testing
