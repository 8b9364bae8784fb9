// GET /metrics: the answers an instance gave, by status, in the Prometheus text format.

#include "tests/service/service_fixture.hpp"

#include <map>
#include <sstream>

namespace wt::service::testing {
namespace {

using Metrics = ServiceFixture;

// The samples of `text`, by series, checking that every line is a comment or a sample.
std::map<std::string, long long> samplesOf(const std::string& text) {
    std::map<std::string, long long> samples;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("# ", 0) == 0) continue;
        // Splits at the last space, so a label value holding spaces stays part of the series name.
        auto space = line.rfind(' ');
        EXPECT_NE(space, std::string::npos) << line;
        if (space == std::string::npos) continue;
        // stoll throws on a value that is not an integer, which fails the test.
        samples[line.substr(0, space)] = std::stoll(line.substr(space + 1));
    }
    return samples;
}

// Each row is requested a different number of times, 3, 2 and 1, so swapped counts between
// statuses would show. /api/me is called without a token, so it is expected to answer 401.
TEST_F(Metrics, AnswersAreCountedByStatus) {
    struct Row {
        const char* target;
        int times;
        const char* series;
    };
    const Row rows[] = {
        {"/healthz", 3, R"(wagetick_http_requests_total{code="200"})"},
        {"/api/me", 2, R"(wagetick_http_requests_total{code="401"})"},
        {"/no-such-thing", 1, R"(wagetick_http_requests_total{code="404"})"},
    };
    for (const auto& row : rows)
        for (int i = 0; i < row.times; ++i) call("GET", row.target);

    auto answer = call("GET", "/metrics");
    ASSERT_EQ(answer.status, 200);
    // The client lower-cases header names, so the lookup uses "content-type".
    EXPECT_EQ(answer.headers["content-type"].rfind("text/plain; version=0.0.4", 0), 0u);
    EXPECT_NE(answer.body.find("# TYPE wagetick_http_requests_total counter\n"), std::string::npos);
    auto samples = samplesOf(answer.body);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.target);
        EXPECT_EQ(samples[row.series], row.times);
    }
    // Exactly three series means no other status was counted, including the /metrics request that
    // produced this answer.
    EXPECT_EQ(samples.size(), std::size(rows)) << answer.body;
}

} // namespace
} // namespace wt::service::testing
