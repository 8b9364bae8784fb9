/*
 * Builds the window's configuration on a pthread with a set stack size while the caller blocks in
 * pthread_join, turning a throwing build into an error result.
 */
#include "host/startup_config.hpp"

#include "host/content_policy.hpp"
#include "host/stored_files.hpp"

#include <pthread.h>

#include <exception>
#include <optional>
#include <stdexcept>

namespace wt {

namespace {

// 0x800000 is 8 MiB, the size the error message names.
constexpr std::size_t configStackBytes = 0x800000;

// Lives on the caller's stack; the join keeps it valid for the thread's whole run.
struct Job {
    const std::function<HostConfig()>* build;
    std::optional<HostConfig> config;
    std::string failure;
};

void* runJob(void* arg) {
    auto* job = static_cast<Job*>(arg);
    pthread_setname_np(pthread_self(), "wagetick-config");
    // Every exception is caught here, since one leaving a thread's start function ends the
    // program.
    try {
        job->config = (*job->build)();
    } catch (const std::exception& error) {
        job->failure = error.what();
    } catch (...) {
        job->failure = "unknown failure";
    }
    return nullptr;
}

} // namespace

HostConfig buildHostConfig(std::string_view serviceOrigin) {
    auto script = readStoredFile("/assets/startup.js");
    if (!script) throw std::runtime_error("the built interface has no start-up script");
    if (!findStoredFile("/index.html")) throw std::runtime_error("the built interface has no index.html");
    // A missing start-up script or entry page throws before the policy is built.
    return HostConfig{contentSecurityPolicy(serviceOrigin), std::move(script.value())};
}

Result<HostConfig> buildOnConfigThread(const std::function<HostConfig()>& build) {
    Job job{&build, std::nullopt, {}};
    pthread_attr_t attributes;
    pthread_t thread;
    bool started = pthread_attr_init(&attributes) == 0;
    if (started) {
        started = pthread_attr_setstacksize(&attributes, configStackBytes) == 0 &&
                  pthread_create(&thread, &attributes, runJob, &job) == 0;
        // Destroyed once initialised, whether or not the thread started.
        pthread_attr_destroy(&attributes);
    }
    if (!started) {
        return failure(ErrorCode::unavailable, "unable to create thread with 8MiB stack");
    }
    pthread_join(thread, nullptr);
    // An empty config means build threw; job.failure holds its message.
    if (!job.config) {
        return failure(ErrorCode::internal,
                       "the generated configuration panicked during creation: " + job.failure);
    }
    return std::move(*job.config);
}

} // namespace wt
