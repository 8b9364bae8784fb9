// Phone sign-in, sessions, sending limits, account deletion and the SMS senders, through real HTTP.

#include "tests/service/fake_sms_gateway.hpp"
#include "tests/service/raw_connection.hpp"
#include "tests/service/service_fixture.hpp"

#include <chrono>
#include <future>
#include <regex>
#include <thread>

namespace wt::service::testing {
namespace {

using SignIn = ServiceFixture;

TEST_F(SignIn, RegistersAnUnknownNumberAndSignsItInAgainLater) {
    auto code = requestCode("13800000001");
    // Sign-in codes are six digits and tokens are 64 lowercase hex characters.
    EXPECT_TRUE(std::regex_match(code, std::regex("[0-9]{6}")));
    auto login = call("POST", "/api/login/sms", Json{{"phone", "13800000001"}, {"code", code}});
    ASSERT_EQ(login.status, 200) << login.body;
    EXPECT_EQ(login.json["code"], "OK");
    auto token = login.json["data"].value("token", "");
    EXPECT_TRUE(std::regex_match(token, std::regex("[0-9a-f]{64}")));

    auto me = call("GET", "/api/me", {}, token);
    ASSERT_EQ(me.status, 200) << me.body;
    // The id is copied from the answer itself; comparing the serialized text means an extra or
    // missing field fails the test.
    EXPECT_EQ(
        toJsonText(me.json["data"]),
        toJsonText(Json{
            {"id", me.json["data"]["id"]}, {"nickname", ""}, {"avatar_url", ""}, {"phone", "13800000001"}}));

    // A code is used up by its login.
    auto again = call("POST", "/api/login/sms", Json{{"phone", "13800000001"}, {"code", code}});
    expectError(again, 400, "CODE_EXPIRED");

    // The restart keeps m_database, so the account and the first token survive. A zero resend
    // interval lets a second code go to the same phone within the minute that otherwise answers
    // RATE_LIMITED.
    startService({"--sms-resend-seconds", "0"});
    auto second = signIn("13800000001");
    EXPECT_NE(second, token);
    EXPECT_EQ(call("GET", "/api/me", {}, second).json["data"]["id"], me.json["data"]["id"]);
    EXPECT_EQ(call("GET", "/api/me", {}, token).status, 200) << "an earlier session stays valid";
}

TEST_F(SignIn, ANewerCodeRetiresTheOlderOnes) {
    startService({"--sms-resend-seconds", "0"});
    auto older = requestCode("13800000021");
    auto newer = requestCode("13800000021");
    ASSERT_NE(older, newer);
    // While the newer code is live, the older one answers INVALID_CODE; once the newer one is used
    // up, no code is live and the answer becomes CODE_EXPIRED.
    expectError(call("POST", "/api/login/sms", Json{{"phone", "13800000021"}, {"code", older}}), 400,
                "INVALID_CODE");
    EXPECT_EQ(call("POST", "/api/login/sms", Json{{"phone", "13800000021"}, {"code", newer}}).status, 200);
    expectError(call("POST", "/api/login/sms", Json{{"phone", "13800000021"}, {"code", older}}), 400,
                "CODE_EXPIRED");
}

TEST_F(SignIn, RefusesMalformedPhonesPurposesAndCodes) {
    struct Case {
        const char* name;
        const char* path;
        Json body;
        const char* code;
    };
    // A phone must be a string of exactly 11 digits starting with 1, with no spaces. A code must
    // be exactly six digits. A phone with no code sent answers CODE_EXPIRED, not INVALID_CODE.
    const Case cases[] = {
        {"starts with 2", "/api/sms/send", {{"phone", "23800000000"}}, "INVALID_PHONE"},
        {"ten digits", "/api/sms/send", {{"phone", "1380000000"}}, "INVALID_PHONE"},
        {"twelve digits", "/api/sms/send", {{"phone", "138000000000"}}, "INVALID_PHONE"},
        {"spaces", "/api/sms/send", {{"phone", " 13800000000 "}}, "INVALID_PHONE"},
        {"a number", "/api/sms/send", {{"phone", 13800000000.0}}, "INVALID_PHONE"},
        {"no phone", "/api/sms/send", Json::object(), "INVALID_PHONE"},
        {"unknown purpose",
         "/api/sms/send",
         {{"phone", "13800000000"}, {"purpose", "reset"}},
         "INVALID_PURPOSE"},
        {"five-digit code", "/api/login/sms", {{"phone", "13800000000"}, {"code", "12345"}}, "INVALID_CODE"},
        {"letters in code", "/api/login/sms", {{"phone", "13800000000"}, {"code", "12a456"}}, "INVALID_CODE"},
        {"login bad phone", "/api/login/sms", {{"phone", "1380000000"}, {"code", "123456"}}, "INVALID_PHONE"},
        {"no code sent", "/api/login/sms", {{"phone", "13800000009"}, {"code", "123456"}}, "CODE_EXPIRED"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectError(call("POST", c.path, c.body), 400, c.code);
    }
    auto refused = call("POST", "/api/sms/send", Json{{"phone", "1380000000"}});
    // The message text is checked word for word, as clients show it to users.
    EXPECT_EQ(refused.json["message"], "请输入正确的手机号");
}

TEST_F(SignIn, CodeDiesAfterFiveWrongTries) {
    auto code = requestCode("13800000002");
    // The wrong code is picked so it can never equal the real one.
    auto wrong = code == "000000" ? "111111" : "000000";
    for (int attempt = 1; attempt <= 4; ++attempt) {
        SCOPED_TRACE(attempt);
        expectError(call("POST", "/api/login/sms", Json{{"phone", "13800000002"}, {"code", wrong}}), 400,
                    "INVALID_CODE");
    }
    // The fifth wrong try retires the code, so even the right code fails afterwards.
    expectError(call("POST", "/api/login/sms", Json{{"phone", "13800000002"}, {"code", wrong}}), 400,
                "CODE_EXPIRED");
    expectError(call("POST", "/api/login/sms", Json{{"phone", "13800000002"}, {"code", code}}), 400,
                "CODE_EXPIRED");
}

TEST_F(SignIn, LimitsHowOftenCodesAreSent) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::vector<const char*> phones; // sent in order; the last one is refused
        int status;
        const char* code;
    };
    // The last phone in each list is the one refused. The per-phone case turns the resend wait off
    // so the daily cap, not the minute limit, is what refuses. The per-address case uses three
    // phones from the one loopback address.
    const Case cases[] = {
        {"again within a minute", {}, {"13800000003", "13800000003"}, 429, "RATE_LIMITED"},
        {"daily cap per phone",
         {"--sms-resend-seconds", "0", "--sms-daily-per-phone", "2"},
         {"13800000003", "13800000003", "13800000003"},
         429,
         "DAILY_LIMIT"},
        {"daily cap per address",
         {"--sms-daily-per-address", "2"},
         {"13800000004", "13800000005", "13800000006"},
         429,
         "DAILY_LIMIT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh database and service, so no count carries over from an earlier
        // case.
        m_service.reset();
        TestDatabase fresh;
        std::vector<std::string> args = {"--database", fresh.url(), "--backup-dir", "off"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        m_service = std::make_unique<ServiceProcess>(args);
        for (std::size_t i = 0; i + 1 < c.phones.size(); ++i)
            EXPECT_EQ(call("POST", "/api/sms/send", Json{{"phone", c.phones[i]}}).status, 200);
        expectError(call("POST", "/api/sms/send", Json{{"phone", c.phones.back()}}), c.status, c.code);
        // The service stops before `fresh` is destroyed at the end of the iteration.
        m_service.reset();
    }
}

TEST_F(SignIn, ParallelRequestsCannotSlipPastTheLimits) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        bool samePhone; // every request for one phone, or each for its own
        int allowed;
    };
    const Case cases[] = {
        {"one phone within a minute", {}, true, 1},
        {"daily cap per address", {"--sms-daily-per-address", "2"}, false, 2},
    };
    constexpr int requestCount = 12;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_service.reset();
        TestDatabase fresh;
        std::vector<std::string> args = {"--database", fresh.url(), "--backup-dir", "off"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        m_service = std::make_unique<ServiceProcess>(args);
        std::promise<void> go;
        // A shared future holds back all twelve threads until set_value, so the requests reach the
        // service together.
        auto start = go.get_future().share();
        std::vector<std::future<int>> answers;
        for (int i = 0; i < requestCount; ++i)
            answers.push_back(std::async(std::launch::async, [&, i] {
                // The result always has 11 digits: i = 3 gives 13800000103, i = 11 gives
                // 13800000111, and a shared phone gives 13800000100.
                auto phone =
                    "138000001" + std::string(i < 10 ? "0" : "") + std::to_string(c.samePhone ? 0 : i);
                start.wait();
                return call("POST", "/api/sms/send", Json{{"phone", phone}}).status;
            }));
        go.set_value();
        int sent = 0;
        // Exactly `allowed` successes proves the limit held while the requests were racing each
        // other.
        for (auto& answer : answers) sent += answer.get() == 200;
        EXPECT_EQ(sent, c.allowed);
        m_service.reset();
    }
}

TEST_F(SignIn, ForwardedForCountsOnlyFromATrustedProxy) {
    auto sendFrom = [&](const char* phone, const char* forwardedFor) {
        return send(m_service->port(), {"POST",
                                        "/api/sms/send",
                                        toJsonText(Json{{"phone", phone}}),
                                        "",
                                        {{"X-Forwarded-For", forwardedFor}}});
    };
    struct Case {
        const char* name;
        std::vector<std::string> trust;
        bool eachClientCounted;
    };
    const Case cases[] = {
        {"nobody trusted", {}, false},
        {"another proxy trusted", {"--trusted-proxy", "10.0.0.2"}, false},
        {"the loopback proxy trusted", {"--trusted-proxy", "10.0.0.2,127.0.0.1"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestDatabase fresh;
        std::vector<std::string> args = {
            "--database", fresh.url(), "--backup-dir", "off", "--sms-daily-per-address", "1"};
        args.insert(args.end(), c.trust.begin(), c.trust.end());
        // Assigning replaces the previous service, including the one SetUp started for the first
        // case.
        m_service = std::make_unique<ServiceProcess>(args);
        EXPECT_EQ(sendFrom("13800000020", "1.1.1.1").status, 200);
        EXPECT_EQ(sendFrom("13800000021", "2.2.2.2").status, c.eachClientCounted ? 200 : 429);
        if (c.eachClientCounted) {
            // Only the hop the trusted proxy appended counts; what the client wrote before it does not.
            expectError(sendFrom("13800000022", "9.9.9.9, 1.1.1.1"), 429, "DAILY_LIMIT");
        }
        m_service.reset();
    }
}

TEST_F(SignIn, MissingUnknownAndRevokedTokensAnswer401) {
    expectError(call("GET", "/api/me"), 401, "UNAUTHORIZED");
    // Missing, unknown and non-hex tokens all answer the same 401.
    expectError(call("GET", "/api/me", {}, std::string(64, 'a')), 401, "UNAUTHORIZED");
    expectError(callRaw("GET", "/api/wishes", "", "not-even-hex"), 401, "UNAUTHORIZED");

    startService({"--sms-resend-seconds", "0"});
    auto first = signIn("13800000007");
    auto second = signIn("13800000007");
    auto other = signIn("13800000008");
    // Empty text, a non-object and truncated JSON are all refused before any session ends.
    for (const char* malformed : {"", "not json", "[]", "{\"a\":"}) {
        SCOPED_TRACE(malformed);
        expectError(callRaw("POST", "/api/sessions/revoke", malformed, first), 400, "BAD_REQUEST");
    }
    EXPECT_EQ(call("GET", "/api/me", {}, first).status, 200) << "a refused revoke ends nothing";
    auto revoked = call("POST", "/api/sessions/revoke", Json::object(), first);
    ASSERT_EQ(revoked.status, 200) << revoked.body;
    // A revoke ends every session of the account, not only the token that sent it.
    for (const auto& token : {first, second})
        expectError(call("GET", "/api/me", {}, token), 401, "UNAUTHORIZED");
    EXPECT_EQ(call("GET", "/api/me", {}, other).status, 200) << "another account's session is untouched";
}

TEST_F(SignIn, DeletionCodeGoesOnlyToTheAccountsOwnPhone) {
    startService({"--sms-resend-seconds", "0"});
    auto token = signIn("13800000010");
    // A deletion code needs a token, and the phone must be the token's own.
    expectError(call("POST", "/api/sms/send", Json{{"phone", "13800000010"}, {"purpose", "delete"}}), 401,
                "UNAUTHORIZED");
    expectError(call("POST", "/api/sms/send", Json{{"phone", "13800000011"}, {"purpose", "delete"}}, token),
                403, "FORBIDDEN");
    EXPECT_EQ(requestCode("13800000010", "delete", token).size(), 6u);
}

TEST_F(SignIn, DeletingTheAccountRemovesEverything) {
    // Five codes a day per address; the sign-ins, the login code, the deletion code and later
    // sends all count against it.
    startService({"--sms-resend-seconds", "0", "--sms-daily-per-address", "5"});
    auto token = signIn("13800000012");
    ASSERT_EQ(
        call("PUT", "/api/settings", Json{{"settings", {{"monthlySalary", 9000}}}, {"modifiedAt", 1}}, token)
            .status,
        200);
    ASSERT_EQ(
        call("PUT", "/api/work-log/2026-03-02", Json{{"minutes", 480}, {"modifiedAt", 1}}, token).status,
        200);
    ASSERT_EQ(
        call("POST", "/api/wishes", Json{{"name", "键盘"}, {"price", 300}, {"clientId", "w1"}}, token).status,
        200);
    ASSERT_EQ(call("PUT", "/api/profile", Json{{"nickname", "阿明"}}, token).status, 200);
    auto loginCode = requestCode("13800000012"); // left unused: deletion must use it up too

    auto code = requestCode("13800000012", "delete", token);
    auto wrong = code == "000000" ? "111111" : "000000";
    // Confirmation must be exactly "DELETE"; leaving it out or writing it in lower case both
    // answer CONFIRM_REQUIRED.
    expectError(call("POST", "/api/account/delete", Json{{"code", code}}, token), 400, "CONFIRM_REQUIRED");
    expectError(call("POST", "/api/account/delete", Json{{"code", code}, {"confirm", "delete"}}, token), 400,
                "CONFIRM_REQUIRED");
    expectError(call("POST", "/api/account/delete", Json{{"code", wrong}, {"confirm", "DELETE"}}, token), 400,
                "INVALID_CODE");
    auto loginCodeAsDelete =
        call("POST", "/api/account/delete", Json{{"code", loginCode}, {"confirm", "DELETE"}}, token);
    // Only the status is checked; the deletion must still succeed with the real code afterwards.
    EXPECT_NE(loginCodeAsDelete.status, 200) << "a sign-in code does not delete an account";
    auto deleted = call("POST", "/api/account/delete", Json{{"code", code}, {"confirm", "DELETE"}}, token);
    ASSERT_EQ(deleted.status, 200) << deleted.body;

    expectError(call("GET", "/api/me", {}, token), 401, "UNAUTHORIZED");
    // The unused login code was used up by the deletion.
    expectError(call("POST", "/api/login/sms", Json{{"phone", "13800000012"}, {"code", loginCode}}), 400,
                "CODE_EXPIRED");
    auto fresh = signIn("13800000012");
    // Four codes went out from this address, the deleted account's included: deleting an account
    // must not give its address (or its phone) a fresh daily allowance.
    EXPECT_EQ(call("POST", "/api/sms/send", Json{{"phone", "13800000013"}}).status, 200);
    // That was the fifth code from this address; the sixth is refused.
    expectError(call("POST", "/api/sms/send", Json{{"phone", "13800000014"}}), 429, "DAILY_LIMIT");
    auto exported = call("GET", "/api/account/export", {}, fresh);
    ASSERT_EQ(exported.status, 200) << exported.body;
    const auto& data = exported.json["data"];
    EXPECT_EQ(data["account"]["nickname"], "");
    EXPECT_TRUE(data["settings"].is_null());
    EXPECT_TRUE(data["workLog"].empty());
    EXPECT_TRUE(data["wishes"].empty());
    // Only the fresh sign-in's session is left, and no earlier data came back.
    EXPECT_EQ(data["sessions"].size(), 1u);
}

TEST(GatewaySender, PostsTheCodeToTheGatewayAndNeverRevealsIt) {
    FakeSmsGateway gateway;
    TestDatabase database;
    // Set before the fork, so the child inherits the token, and removed afterwards so later tests
    // do not see it.
    setenv("WAGETICK_SMS_GATEWAY_TOKEN", "gateway-secret", 1);
    ServiceProcess service({"--database", database.url(), "--backup-dir", "off", "--sms", "gateway",
                            "--sms-gateway-url", gateway.url(), "--sms-resend-seconds", "0"});
    unsetenv("WAGETICK_SMS_GATEWAY_TOKEN");

    auto sent = send(service.port(),
                     {"POST", "/api/sms/send", R"({"phone":"13900000001","purpose":"login"})", "", {}});
    ASSERT_EQ(sent.status, 200) << sent.body;
    // A gateway sender never puts the code in the answer; the test reads it from the gateway's
    // record of the call.
    EXPECT_FALSE(sent.json["data"].contains("debugCode"));
    auto calls = gateway.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].body["phone"], "13900000001");
    EXPECT_EQ(calls[0].body["purpose"], "login");
    EXPECT_EQ(calls[0].authorization, "Bearer gateway-secret");
    auto code = calls[0].body.value("code", "");
    auto login =
        send(service.port(),
             {"POST", "/api/login/sms", toJsonText(Json{{"phone", "13900000001"}, {"code", code}}), "", {}});
    EXPECT_EQ(login.status, 200) << login.body;

    // The gateway error reaches the client as 502 SMS_FAILED.
    gateway.answerWith(500);
    auto failed = send(service.port(), {"POST", "/api/sms/send", R"({"phone":"13900000002"})", "", {}});
    expectError(failed, 502, "SMS_FAILED");
}

TEST(GatewaySender, UndeliveredCodesDoNotCountAgainstTheLimit) {
    FakeSmsGateway gateway;
    gateway.answerWith(503);
    TestDatabase database;
    ServiceProcess service({"--database", database.url(), "--backup-dir", "off", "--sms", "gateway",
                            "--sms-gateway-url", gateway.url()});
    expectError(send(service.port(), {"POST", "/api/sms/send", R"({"phone":"13900000003"})", "", {}}), 502,
                "SMS_FAILED");
    gateway.answerWith(200);
    // The same phone is sent to again at once, under the default resend wait; had the failed send
    // counted, this would answer 429.
    EXPECT_EQ(send(service.port(), {"POST", "/api/sms/send", R"({"phone":"13900000003"})", "", {}}).status,
              200);
}

TEST(GatewaySender, AHangingGatewayHoldsNoWorkerAndTextsInFlightAreBounded) {
    FakeSmsGateway gateway;
    gateway.hang();
    TestDatabase database;
    // Two workers, four texts in flight at most, and a four-second gateway timeout.
    ServiceProcess service({"--database", database.url(), "--backup-dir", "off", "--sms", "gateway",
                            "--sms-gateway-url", gateway.url(), "--workers", "2", "--sms-max-in-flight", "4",
                            "--sms-gateway-timeout-seconds", "4"});
    std::vector<std::future<HttpAnswer>> waiting;
    for (int i = 0; i < 4; ++i)
        waiting.push_back(std::async(std::launch::async, [&, i] {
            return send(
                service.port(),
                {"POST", "/api/sms/send", R"({"phone":"1390000010)" + std::to_string(i) + R"("})", "", {}});
        }));
    while (gateway.calls().size() < 4) std::this_thread::sleep_for(std::chrono::milliseconds(10));

    // More texts waiting than workers: every worker would be stuck if sending held one.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(send(service.port(), {"GET", "/healthz", std::nullopt, "", {}}).status, 200);
    // With every slot taken, a fifth text is refused at once with 503 instead of queueing.
    expectError(send(service.port(), {"POST", "/api/sms/send", R"({"phone":"13900000110"})", "", {}}), 503,
                "UNAVAILABLE");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(gateway.calls().size(), 4u) << "a refused request sends nothing";

    // Each held text fails with 502 once the four-second gateway timeout runs out.
    for (auto& answer : waiting) expectError(answer.get(), 502, "SMS_FAILED");
    // Answering 502 rather than 503 shows the text got a slot and reached the gateway, which still
    // hangs.
    EXPECT_EQ(send(service.port(), {"POST", "/api/sms/send", R"({"phone":"13900000110"})", "", {}}).status,
              502)
        << "a slot is free again once the gateway's time ran out";
}

TEST(Shutdown, SigtermLetsTheRequestUnderWayFinish) {
    FakeSmsGateway gateway;
    // The 1.5 s gateway delay keeps the request under way when SIGTERM arrives.
    gateway.delayAnswers(std::chrono::milliseconds(1500));
    TestDatabase database;
    ServiceProcess service({"--database", database.url(), "--backup-dir", "off", "--sms", "gateway",
                            "--sms-gateway-url", gateway.url()});
    auto pending = std::async(std::launch::async, [&] {
        return send(service.port(), {"POST", "/api/sms/send", R"({"phone":"13900000004"})", "", {}});
    });
    while (gateway.calls().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // An exit status of 0 means the shutdown was orderly; the pending request must still get its
    // 200.
    EXPECT_EQ(service.stop(), 0);
    auto answer = pending.get();
    EXPECT_EQ(answer.status, 200) << answer.body;
}

TEST(Shutdown, ARequestHeldOpenPastTheDrainTimeDoesNotKeepTheServiceAlive) {
    TestDatabase database;
    ServiceProcess service({"--database", database.url(), "--backup-dir", "off", "--drain-seconds", "1"});
    // A body that never completes keeps its request under way until the 30 s transfer timeout.
    RawConnection stuck(service.port());
    // The headers promise 100 bytes, but only a few arrive, so the service keeps waiting for the
    // rest of the body.
    ASSERT_TRUE(
        stuck.write("POST /api/sms/send HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n{\"phone\""));
    // Gives the service time to read the headers before the stop.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(service.stop(), 0);
    const auto took = std::chrono::steady_clock::now() - start;
    // With a 1 s drain, the stop waits about that long and far less than the 30 s transfer
    // timeout; afterwards the connection must have been closed by the service.
    EXPECT_GE(took, std::chrono::milliseconds(900)) << "the request under way got its drain time";
    EXPECT_LT(took, std::chrono::seconds(10)) << "the drain time bounds the wait";
    EXPECT_TRUE(stuck.readUntilClosed(std::chrono::seconds(5)).closed);
}

} // namespace
} // namespace wt::service::testing
