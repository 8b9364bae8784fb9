/*
 * Runs the real service binary as a child process on a loopback port picked by the operating
 * system, and learns that port from the first line the child writes to its standard output.
 * Resource limits are set in the child between fork and exec, so they bind only the service. The
 * constructor blocks until that line arrives, or stops the child and throws. stop sends SIGTERM,
 * polls for the exit, escalates to SIGKILL after about a minute, and works only once.
 */
#include "tests/service/service_process.hpp"

#include <csignal>
#include <cstdio>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace wt::service::testing {

ServiceProcess::ServiceProcess(const std::vector<std::string>& args, const ProcessLimits& limits) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) throw std::runtime_error("pipe failed");
    // Port 0 lets the operating system pick a free port, which the child then reports.
    std::vector<std::string> argv = {WAGETICK_SERVICE_BINARY, "--listen", "127.0.0.1:0"};
    argv.insert(argv.end(), args.begin(), args.end());
    m_pid = fork();
    if (m_pid < 0) throw std::runtime_error("fork failed");
    if (m_pid == 0) {
        // The child's standard output becomes the pipe's write end, which is where the ready line
        // arrives.
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        if (limits.fileSizeBytes) {
            // Ignored, the signal turns an oversized write into a failed write, as a full disk does.
            signal(SIGXFSZ, SIG_IGN);
            rlimit size{*limits.fileSizeBytes, *limits.fileSizeBytes};
            setrlimit(RLIMIT_FSIZE, &size);
        }
        // The descriptor limit is set only when both values are given.
        if (limits.openFilesSoft && limits.openFilesHard) {
            rlimit files{*limits.openFilesSoft, *limits.openFilesHard};
            setrlimit(RLIMIT_NOFILE, &files);
        }
        std::vector<char*> raw;
        for (auto& arg : argv) raw.push_back(arg.data());
        // execv needs an argument array ending in a null pointer.
        raw.push_back(nullptr);
        execv(raw[0], raw.data());
        // Reached only when exec fails; _exit skips the atexit handlers and stdio buffers the
        // child copied from the test process.
        _exit(127);
    }
    // The parent closes its copy of the write end, so fgets sees end of file if the child exits
    // without printing.
    close(pipeEnds[1]);
    FILE* out = fdopen(pipeEnds[0], "r");
    char line[512] = {};
    // Only the first line is read; any other text there counts as a failed start.
    bool ready = out && fgets(line, sizeof line, out) &&
                 std::sscanf(line, "wagetick-service listening on 127.0.0.1:%hu", &m_port) == 1;
    if (out) fclose(out);
    if (!ready) {
        // stop also reaps the child that failed to start.
        stop();
        throw std::runtime_error("wagetick-service did not start");
    }
}

ServiceProcess::~ServiceProcess() { stop(); }

int ServiceProcess::stop() {
    // m_pid is reset to -1 below, so a second call, such as the one from the destructor, does
    // nothing.
    if (m_pid <= 0) return -1;
    kill(m_pid, SIGTERM);
    int status = 0;
    // 10 ms steps: after 6000 polls, about 60 s, the child is killed and waited for without
    // WNOHANG.
    for (int waited = 0; waitpid(m_pid, &status, WNOHANG) == 0; waited += 10) {
        if (waited >= 60'000) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &status, 0);
            break;
        }
        usleep(10'000);
    }
    m_pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace wt::service::testing
