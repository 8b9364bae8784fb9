/*
 * Keeps one atomic counter per HTTP status 100–599 and renders the non-zero ones as Prometheus
 * counter lines.
 */
#include "service/request_metrics.hpp"

namespace wt::service {

void RequestMetrics::count(int status) {
    // Status 100 maps to slot 0 and 599 to slot 499. Anything outside that range is ignored.
    auto index = status - firstStatus;
    if (index >= 0 && index < static_cast<int>(m_byStatus.size()))
        m_byStatus[static_cast<std::size_t>(index)].fetch_add(1, std::memory_order_relaxed);
}

std::string RequestMetrics::prometheusText() const {
    std::string text =
        "# HELP wagetick_http_requests_total Requests answered by this instance, by HTTP status.\n"
        "# TYPE wagetick_http_requests_total counter\n";
    for (std::size_t index = 0; index < m_byStatus.size(); ++index) {
        auto answered = m_byStatus[index].load(std::memory_order_relaxed);
        // Skipping zeros keeps statuses never answered out of the output.
        if (answered == 0) continue;
        text += "wagetick_http_requests_total{code=\"" + std::to_string(firstStatus + index) + "\"} " +
                std::to_string(answered) + "\n";
    }
    return text;
}

} // namespace wt::service
