#pragma once
// The real wagetick-service binary, started by a test on a free loopback port and stopped with
// SIGTERM when the object ends.

#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace wt::service::testing {

// Limits of the operating system the service runs under, for tests of running out.
struct ProcessLimits {
    // Largest file it may write, as on a full disk: a write beyond it fails (EFBIG).
    std::optional<std::uint64_t> fileSizeBytes;
    // Descriptors it may open: the soft limit it starts with, and the hard limit it may raise to.
    std::optional<std::uint64_t> openFilesSoft;
    std::optional<std::uint64_t> openFilesHard;
};

class ServiceProcess {
  public:
    // Starts the binary with `--listen 127.0.0.1:0` plus `args` and waits until it listens.
    explicit ServiceProcess(const std::vector<std::string>& args, const ProcessLimits& limits = {});
    ~ServiceProcess();
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    unsigned short port() const { return m_port; }
    pid_t pid() const { return m_pid; }
    std::string origin() const { return "http://127.0.0.1:" + std::to_string(m_port); }

    // Sends SIGTERM and answers the exit status (-1 when it did not exit normally). A service that
    // has not exited a minute later is killed.
    int stop();

  private:
    pid_t m_pid = -1;
    unsigned short m_port = 0;
};

} // namespace wt::service::testing
