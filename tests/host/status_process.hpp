#pragma once
// The real `wagetick status`, started by a test as a separate process with only the environment the
// test gives it (no DISPLAY, no session bus), its stdout read line by line and stderr kept.

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace wt::testing {

class StatusProcess {
  public:
    // Runs WAGETICK_BINARY with `args` under exactly `environment` ("NAME=value" texts).
    StatusProcess(const std::vector<std::string>& args, const std::vector<std::string>& environment);
    ~StatusProcess();
    StatusProcess(const StatusProcess&) = delete;
    StatusProcess& operator=(const StatusProcess&) = delete;

    // The next line of stdout without its newline; none at the end of output or after `timeout`.
    std::optional<std::string> readLine(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Waits for the exit (killing it after `timeout`) and answers the exit status, or -signal.
    int wait(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // The whole of stderr, once it has exited.
    const std::string& errors() const { return m_errors; }

  private:
    void drainErrors();

    pid_t m_pid = -1;
    int m_out = -1;
    int m_err = -1;
    std::string m_pending;
    std::string m_errors;
    std::optional<int> m_status;
};

struct StatusRun {
    int status;
    std::vector<std::string> lines;
    std::string errors;
};

// Runs it to the end.
StatusRun runStatus(const std::vector<std::string>& args, const std::vector<std::string>& environment);

} // namespace wt::testing
