#pragma once
// Counts of the answers the router gave, by HTTP status, read out in the Prometheus text format
// for GET /metrics. Counting and reading are safe on any thread.

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

namespace wt::service {

class RequestMetrics {
  public:
    void count(int status);
    // `wagetick_http_requests_total{code="..."}` for every status answered at least once.
    std::string prometheusText() const;

  private:
    static constexpr int firstStatus = 100;
    std::array<std::atomic<std::uint64_t>, 500> m_byStatus{};
};

} // namespace wt::service
