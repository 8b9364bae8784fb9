// The transport over TLS: a local TLS server (openssl s_server) with a certificate from a test CA.
// OpenSSL's default trust store follows SSL_CERT_FILE, so the test CA stands in for the system's.

#include "account/beast_transport.hpp"
#include "account/service_client.hpp"
#include "store/local_store.hpp"
#include "tests/account/run_coroutine.hpp"
#include "tests/support/temp_folder.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace wt {
namespace {

// Runs a shell command with its output discarded and returns the std::system status, which is 0
// when the command succeeded.
int run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

// Binding to port 0 on loopback makes the system choose a port. It is read back, then the socket
// is closed so the server can take that port.
unsigned short freePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

class TlsTest : public ::testing::Test {
  protected:
    // Every key and certificate is made fresh in the test's folder before each test.
    void SetUp() override {
        const auto dir = m_folder.path().string();
        // Self-signed CA certificates valid for two days. OtherCA signs nothing, so trusting it
        // alone can never verify the server.
        const std::string ca = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=";
        ASSERT_EQ(run(ca + "TestCA -keyout " + dir + "/ca.key -out " + dir + "/ca.pem"), 0);
        ASSERT_EQ(run(ca + "OtherCA -keyout " + dir + "/other.key -out " + dir + "/other.pem"), 0);
        std::ofstream(dir + "/ext.cnf") << "subjectAltName=DNS:localhost\n";
        ASSERT_EQ(run("openssl req -newkey rsa:2048 -nodes -subj /CN=localhost -keyout " + dir +
                      "/server.key -out " + dir + "/server.csr"),
                  0);
        // The server certificate is signed by TestCA, so only ca.pem as the trust file can verify
        // it.
        ASSERT_EQ(run("openssl x509 -req -in " + dir + "/server.csr -CA " + dir + "/ca.pem -CAkey " + dir +
                      "/ca.key -CAcreateserial -days 2 -extfile " + dir + "/ext.cnf -out " + dir +
                      "/server.pem"),
                  0);
        std::filesystem::create_directories(m_folder.path() / "api");
        // With -WWW, s_server answers a GET with the file at that path under its working
        // directory, so /api/me returns this envelope.
        std::ofstream(dir + "/api/me") << R"({"code":"OK","data":{"id":"7"}})";

        m_port = freePort();
        m_server = fork();
        // The child moves into the folder and becomes the server. If either step fails it exits
        // with 127 and never runs the test's code.
        if (m_server == 0) {
            if (chdir(dir.c_str()) != 0) _exit(127);
            execlp("openssl", "openssl", "s_server", "-quiet", "-WWW", "-accept",
                   std::to_string(m_port).c_str(), "-cert", "server.pem", "-key", "server.key",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        // Polls up to 100 times at 50 ms apart, about five seconds, until the port accepts a
        // connection.
        for (int i = 0; i < 100 && !listening(); ++i) usleep(50000);
    }
    void TearDown() override {
        kill(m_server, SIGTERM);
        waitpid(m_server, nullptr, 0);
        // Clearing the variable returns later tests to the default trust store.
        unsetenv("SSL_CERT_FILE");
    }
    bool listening() const {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(m_port);
        const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        close(fd);
        return ok;
    }
    // The trust file is set before each transport is built, so each call verifies against the
    // given file. The origin uses the given host with the server's port.
    ServiceResult me(const std::string& trusted, const std::string& host) {
        setenv("SSL_CERT_FILE", (m_folder.path() / trusted).c_str(), 1);
        ServiceClient client(m_io.get_executor(),
                             makeBeastTransport(m_io.get_executor(),
                                                "https://" + host + ":" + std::to_string(m_port),
                                                serviceTimeLimit),
                             m_tokens);
        return testing::runToEnd(m_io, client.me());
    }

    testing::TempFolder m_folder;
    boost::asio::io_context m_io;
    std::unique_ptr<LocalStore> m_store = std::move(LocalStore::open(m_folder.file())).value();
    TokenStore m_tokens{*m_store};
    unsigned short m_port = 0;
    pid_t m_server = -1;
};

TEST_F(TlsTest, OnlyAVerifiedPeerForTheRightNameAnswers) {
    struct Case {
        const char* name;
        const char* trusted;
        const char* host;
        bool reached;
    };
    // One row per way the check can go: it succeeds, the chain is not trusted, or the name does
    // not match.
    const std::vector<Case> cases = {
        {"certificate of the trusted CA", "ca.pem", "localhost", true},
        {"certificate from another CA", "other.pem", "localhost", false},
        {"name the certificate does not carry", "ca.pem", "127.0.0.1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ServiceResult result = me(c.trusted, c.host);
        if (c.reached) {
            // On failure, the client's message is printed to show why the connection was refused.
            ASSERT_TRUE(result.ok()) << result.error->message;
            EXPECT_EQ(result.data["id"], "7");
        } else {
            EXPECT_TRUE(result.hasCode(serviceCodes.network));
        }
    }
}

} // namespace
} // namespace wt
