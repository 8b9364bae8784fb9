/*
 * Gives each test a running service on the fixture's own database, plus helpers that wrap the HTTP
 * client. startService stops any earlier process before starting a new one, putting the database
 * URL and disabled backups ahead of the test's own arguments. call serializes an optional JSON
 * body, while callRaw sends the body text unchanged, for malformed input. signIn builds on
 * requestCode: it asks for a code, then logs in with it, and both expect status 200.
 */
#include "tests/service/service_fixture.hpp"

namespace wt::service::testing {

void ServiceFixture::startService(const std::vector<std::string>& args, const ProcessLimits& limits) {
    // The old process must stop before the new one opens the same database.
    m_service.reset();
    std::vector<std::string> all = {"--database", m_database.url(), "--backup-dir", "off"};
    all.insert(all.end(), args.begin(), args.end());
    m_service = std::make_unique<ServiceProcess>(all, limits);
}

HttpAnswer ServiceFixture::call(const std::string& method, const std::string& target,
                                const std::optional<Json>& body, const std::string& token) {
    HttpCall request{method, target, std::nullopt, token, {}};
    // Without a body, the request carries none at all, not an empty one.
    if (body) request.body = toJsonText(*body);
    return send(m_service->port(), request);
}

HttpAnswer ServiceFixture::callRaw(const std::string& method, const std::string& target,
                                   const std::string& body, const std::string& token) {
    return send(m_service->port(), {method, target, body, token, {}});
}

std::string ServiceFixture::requestCode(const std::string& phone, const std::string& purpose,
                                        const std::string& token) {
    auto answer = call("POST", "/api/sms/send", Json{{"phone", phone}, {"purpose", purpose}}, token);
    EXPECT_EQ(answer.status, 200) << answer.body;
    // The defaults yield an empty code rather than an exception when the answer has no data, so
    // the failure is reported by the EXPECT above.
    return answer.json.value("data", Json::object()).value("debugCode", "");
}

std::string ServiceFixture::signIn(const std::string& phone) {
    auto code = requestCode(phone);
    auto answer = call("POST", "/api/login/sms", Json{{"phone", phone}, {"code", code}});
    EXPECT_EQ(answer.status, 200) << answer.body;
    return answer.json.value("data", Json::object()).value("token", "");
}

// The message must be non-empty as well, so a bare error code alone does not pass.
void expectError(const HttpAnswer& answer, int status, const std::string& code) {
    EXPECT_EQ(answer.status, status) << answer.body;
    EXPECT_EQ(answer.json.value("code", ""), code) << answer.body;
    EXPECT_FALSE(answer.json.value("message", "").empty()) << answer.body;
}

} // namespace wt::service::testing
