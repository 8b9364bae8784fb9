#pragma once
// One fresh database and one running wagetick-service per test, with helpers to call it.

#include "tests/service/http_client.hpp"
#include "tests/service/service_process.hpp"
#include "tests/service/test_database.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace wt::service::testing {

class ServiceFixture : public ::testing::Test {
  protected:
    // Starts the service on the test's database with the console sender, plus `args`. Tests that
    // need other settings call it again, which replaces the running service.
    void startService(const std::vector<std::string>& args = {}, const ProcessLimits& limits = {});
    void SetUp() override { startService(); }

    HttpAnswer call(const std::string& method, const std::string& target,
                    const std::optional<Json>& body = {}, const std::string& token = {});
    HttpAnswer callRaw(const std::string& method, const std::string& target, const std::string& body,
                       const std::string& token = {});

    // Requests a code (answered as debugCode by the console sender) and answers it.
    std::string requestCode(const std::string& phone, const std::string& purpose = "login",
                            const std::string& token = {});
    // Signs in with a fresh code and answers the token.
    std::string signIn(const std::string& phone);

    TestDatabase m_database;
    std::unique_ptr<ServiceProcess> m_service;
};

// Checks an error envelope: the status, the code and a non-empty message.
void expectError(const HttpAnswer& answer, int status, const std::string& code);

} // namespace wt::service::testing
