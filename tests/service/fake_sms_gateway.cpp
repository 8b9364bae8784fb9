/*
 * Runs the fake gateway. The constructor binds a listening socket to a kernel-chosen loopback port
 * and starts a thread running serve, which accepts one connection at a time, reads a single HTTP
 * request and records its JSON body and Authorization header under the mutex. It then either
 * answers with the configured status after the configured delay, or, while hanging, keeps a
 * duplicate descriptor so the client never gets an answer. The destructor sets the stop flag and
 * shuts the listener down so the blocked accept returns, joins the thread, and only then closes
 * the held descriptors and the listener.
 */
#include "tests/service/fake_sms_gateway.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace wt::service::testing {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

FakeSmsGateway::FakeSmsGateway() {
    m_listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The zeroed address has port 0, so bind lets the kernel pick a free port; getsockname then
    // writes the chosen port back into the same struct.
    socklen_t size = sizeof address;
    if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(m_listener, 256) != 0 ||
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        throw std::runtime_error("the fake gateway cannot listen");
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { serve(); });
}

FakeSmsGateway::~FakeSmsGateway() {
    m_stopping = true;
    // Shutting the listener down makes the accept blocked in serve fail, so the loop breaks even
    // though no client arrives.
    shutdown(m_listener, SHUT_RDWR);
    m_thread.join();
    // Read only after join, because until then the serving thread is the only one touching
    // m_heldOpen.
    for (int held : m_heldOpen) close(held);
    close(m_listener);
}

std::vector<GatewayCall> FakeSmsGateway::calls() const {
    std::lock_guard lock(m_mutex);
    // Returns a copy taken under the lock, so the caller can inspect it while the serving thread
    // keeps appending.
    return m_calls;
}

void FakeSmsGateway::serve() {
    asio::io_context io;
    while (!m_stopping) {
        int client = accept(m_listener, nullptr, nullptr);
        if (client < 0) break;
        try {
            // The socket object takes over the accepted descriptor and closes it when this
            // iteration ends.
            asio::ip::tcp::socket socket(io, asio::ip::tcp::v4(), client);
            beast::flat_buffer buffer;
            http::request<http::string_body> request;
            http::read(socket, buffer, request);
            {
                std::lock_guard lock(m_mutex);
                // A body that is not JSON is recorded as null rather than dropped, so every
                // request still counts as a call.
                auto body = parseJson(request.body());
                m_calls.push_back(
                    {body ? *body : Json(nullptr), std::string(request[http::field::authorization])});
            }
            if (m_hanging) {
                // The duplicate keeps the connection open after the socket object closes its own.
                m_heldOpen.push_back(dup(client));
                continue;
            }
            // The delay and status are loaded per request, so a change applies from the next
            // request on.
            std::this_thread::sleep_for(std::chrono::milliseconds(m_delayMs.load()));
            http::response<http::string_body> response{static_cast<http::status>(m_status.load()), 11};
            response.body() = "{}";
            response.prepare_payload();
            http::write(socket, response);
        } catch (const std::exception&) {
            // A broken exchange is the sender's problem to report; keep serving.
        }
    }
}

} // namespace wt::service::testing
