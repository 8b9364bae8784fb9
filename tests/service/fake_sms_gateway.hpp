#pragma once
// A local stand-in for an SMS gateway: records every POSTed JSON message and answers with the
// status it is told, after an optional delay, or never (holding the connection open, as a gateway
// that hangs does). Serves on its own thread.

#include "base/json.hpp"

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace wt::service::testing {

struct GatewayCall {
    Json body;
    std::string authorization;
};

class FakeSmsGateway {
  public:
    FakeSmsGateway();
    ~FakeSmsGateway();
    FakeSmsGateway(const FakeSmsGateway&) = delete;
    FakeSmsGateway& operator=(const FakeSmsGateway&) = delete;

    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/send"; }
    void answerWith(int status) { m_status = status; }
    void delayAnswers(std::chrono::milliseconds delay) { m_delayMs = static_cast<int>(delay.count()); }
    // From now on reads each request and never answers it, until the gateway ends.
    void hang() { m_hanging = true; }
    std::vector<GatewayCall> calls() const;

  private:
    void serve();

    int m_listener = -1;
    unsigned short m_port = 0;
    std::atomic<int> m_status{200};
    std::atomic<int> m_delayMs{0};
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_hanging{false};
    std::vector<int> m_heldOpen; // serving thread only
    mutable std::mutex m_mutex;
    std::vector<GatewayCall> m_calls;
    std::thread m_thread;
};

} // namespace wt::service::testing
