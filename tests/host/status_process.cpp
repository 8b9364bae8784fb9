/*
 * Runs the built binary as a child process with stdin from /dev/null and its stdout and stderr on
 * pipes. readLine collects stdout in m_pending and hands out whole lines before a deadline. wait
 * polls waitpid, kills the child once the timeout passes, then reads stderr to its end and stores
 * the exit status. The destructor kills and reaps a child that was never waited for. runStatus
 * reads lines until end of output or a timeout, then waits.
 */
#include "tests/host/status_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <thread>

namespace wt::testing {

namespace {

// Points into each string's own buffer and ends the list with nullptr, as argv and envp need, so
// texts must stay alive and unchanged while the pointers are used.
std::vector<char*> pointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (auto& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

StatusProcess::StatusProcess(const std::vector<std::string>& args,
                             const std::vector<std::string>& environment) {
    int out[2];
    int err[2];
    // O_CLOEXEC keeps the child from inheriting the parent's pipe ends. dup2 onto descriptors 1
    // and 2 gives copies without that flag, so only those copies survive exec.
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    std::vector<std::string> argv{WAGETICK_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> env = environment;
    auto argPointers = pointersTo(argv);
    auto envPointers = pointersTo(env);
    const int spawned =
        ::posix_spawn(&m_pid, argPointers[0], &actions, nullptr, argPointers.data(), envPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    m_out = out[0];
    m_err = err[0];
    if (spawned != 0) throw std::runtime_error("posix_spawn failed");
}

StatusProcess::~StatusProcess() {
    // No stored status means wait never reaped the child, so it is killed and reaped here.
    if (!m_status) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    ::close(m_out);
    ::close(m_err);
}

std::optional<std::string> StatusProcess::readLine(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // A whole line already buffered is returned before any new read.
        if (const auto end = m_pending.find('\n'); end != std::string::npos) {
            std::string line = m_pending.substr(0, end);
            m_pending.erase(0, end + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        pollfd ready{m_out, POLLIN, 0};
        // A poll that times out or is interrupted loops back, and the deadline check then answers
        // nullopt once time is up.
        if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[4096];
        const ssize_t got = ::read(m_out, buffer, sizeof buffer);
        // Zero means the child closed stdout. A last partial line with no newline stays in
        // m_pending and is never returned.
        if (got <= 0) return std::nullopt;
        m_pending.append(buffer, static_cast<std::size_t>(got));
    }
}

void StatusProcess::drainErrors() {
    char buffer[4096];
    ssize_t got;
    // Blocking reads until end-of-file. This is reached only from wait after the child is gone, so
    // the reads do not hang.
    while ((got = ::read(m_err, buffer, sizeof buffer)) > 0)
        m_errors.append(buffer, static_cast<std::size_t>(got));
}

int StatusProcess::wait(std::chrono::milliseconds timeout) {
    if (m_status) return *m_status;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int raw = 0;
    // WNOHANG answers 0 while the child is still running, so the loop checks roughly every 5 ms.
    while (::waitpid(m_pid, &raw, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &raw, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    drainErrors();
    // A normal exit keeps its code, so exit(3) gives 3. A death by signal is stored negated, so
    // SIGKILL (9) gives -9.
    m_status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -WTERMSIG(raw);
    return *m_status;
}

StatusRun runStatus(const std::vector<std::string>& args, const std::vector<std::string>& environment) {
    StatusProcess process(args, environment);
    StatusRun run;
    while (auto line = process.readLine()) run.lines.push_back(std::move(*line));
    run.status = process.wait();
    run.errors = process.errors();
    return run;
}

} // namespace wt::testing
