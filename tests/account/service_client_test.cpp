/*
 * Runs the service client over a scripted transport and checks how each kind of answer becomes one
 * result. The answers range from a valid envelope to a hang past the time limit, and each row also
 * fixes whether the token is kept or dropped. A token swapped while a request is under way turns
 * its 401 into a stale-session result, and the requests carry the expected headers, bodies,
 * targets and methods. The file also checks which service origins parse and with what port, and
 * that the legal texts put the operator and mail only in their first paragraph.
 */
#include "account/service_client.hpp"

#include "account/legal_texts.hpp"
#include "account/service_origin.hpp"
#include "store/local_store.hpp"
#include "tests/account/run_coroutine.hpp"
#include "tests/account/scripted_transport.hpp"
#include "tests/support/temp_folder.hpp"

#include <gtest/gtest.h>

namespace wt {
namespace {

using testing::ScriptedAnswer;
using Kind = ScriptedAnswer::Kind;

// The fixture keeps a raw pointer to the transport before handing ownership to the client, so
// tests can set its script and read what was sent.
class ServiceClientTest : public ::testing::Test {
  protected:
    ServiceClientTest() {
        auto transport = std::make_unique<testing::ScriptedTransport>();
        m_transport = transport.get();
        // The 50 ms limit makes the hang row end quickly.
        m_client = std::make_unique<ServiceClient>(m_io.get_executor(), std::move(transport), m_tokens,
                                                   std::chrono::milliseconds(50));
    }
    ServiceResult run(boost::asio::awaitable<ServiceResult> task) {
        return testing::runToEnd(m_io, std::move(task));
    }

    // Declaration order matters: the folder exists before the store opens in it, and the store
    // exists before the token store that refers to it.
    testing::TempFolder m_folder;
    boost::asio::io_context m_io;
    std::unique_ptr<LocalStore> m_store = std::move(LocalStore::open(m_folder.file())).value();
    TokenStore m_tokens{*m_store};
    // The pointer stays valid while m_client owns the transport.
    testing::ScriptedTransport* m_transport = nullptr;
    std::unique_ptr<ServiceClient> m_client;
};

TEST_F(ServiceClientTest, EveryOutcomeIsOneResult) {
    struct Case {
        const char* name;
        ScriptedAnswer answer;
        std::optional<std::string> code;
        std::string message;
        bool tokenKept;
    };
    // Only the two 401 rows drop the token. Error envelopes with any other status, pages that are
    // not JSON, and transport failures all keep it.
    const std::vector<Case> cases = {
        {"success",
         {Kind::answer, 200, R"({"code":"OK","data":{"a":1},"revision":7,"modifiedAt":5,"applied":false})"},
         std::nullopt,
         "",
         true},
        {"401 without body", {Kind::answer, 401, ""}, "UNAUTHORIZED", "登录已过期", false},
        {"401 with message",
         {Kind::answer, 401, R"({"code":"UNAUTHORIZED","message":"请重新登录"})"},
         "UNAUTHORIZED",
         "请重新登录",
         false},
        {"500 not JSON", {Kind::answer, 500, "<html>oops"}, std::nullopt, "请求失败(500)", true},
        {"413 envelope",
         {Kind::answer, 413, R"({"code":"PAYLOAD_TOO_LARGE","message":"太大"})"},
         "PAYLOAD_TOO_LARGE",
         "太大",
         true},
        {"200 not OK", {Kind::answer, 200, R"({"code":"ERR","message":"x"})"}, "ERR", "x", true},
        {"JSON that is not an envelope", {Kind::answer, 200, "[1,2]"}, std::nullopt, "请求失败(200)", true},
        {"no connection", {Kind::fail}, "NETWORK", "网络异常，请检查网络后重试", true},
        {"past the time limit", {Kind::hang}, "NETWORK", "网络异常，请检查网络后重试", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The token is stored again on each row, because a 401 row removes it.
        m_tokens.storeToken("t1");
        // One scripted answer per row. With an empty script, the transport answers a 200 with an
        // empty body.
        m_transport->script = {c.answer};
        const auto result = run(m_client->me());
        // The success row is the only one with neither a code nor a message.
        if (!c.code && c.message.empty()) {
            ASSERT_TRUE(result.ok());
            EXPECT_EQ(result.data, Json({{"a", 1}}));
            EXPECT_EQ(result.revision, Json(7));
            EXPECT_EQ(result.modifiedAt, 5.0);
            EXPECT_EQ(result.applied, false);
        } else {
            ASSERT_FALSE(result.ok());
            EXPECT_EQ(result.error->code, c.code);
            EXPECT_EQ(result.error->message, c.message);
            // A failed result carries no data, even when the answer's envelope had some.
            EXPECT_TRUE(result.data.is_null());
        }
        EXPECT_EQ(m_tokens.hasToken(), c.tokenKept);
    }
}

TEST_F(ServiceClientTest, AnAnswerAfterTheTokenChangedIsStale) {
    m_tokens.storeToken("old");
    // The meanwhile step swaps the token while the request is under way. The 401 belongs to the
    // old token, so the client reports a stale session and leaves the new token in place.
    m_transport->script = {{Kind::answer, 401, "", [this] { m_tokens.storeToken("new"); }}};
    const auto result = run(m_client->me());
    EXPECT_TRUE(result.hasCode("STALE_SESSION"));
    EXPECT_EQ(result.error->message, "账号已切换，请重新操作");
    EXPECT_EQ(m_tokens.readToken(), "new");
}

// The script is empty here, so every call gets the default 200 answer; only the requests
// themselves are checked.
TEST_F(ServiceClientTest, HeadersBodiesAndPaths) {
    run(m_client->getWishes());
    m_tokens.storeToken("abc");
    run(m_client->revokeSessions());
    run(m_client->getWorkLog(2026, 3));
    const auto& sent = m_transport->sent;
    ASSERT_EQ(sent.size(), 3u);
    using Headers = std::vector<std::pair<std::string, std::string>>;
    // The first request has no token, so it carries only Content-Type and no body.
    EXPECT_EQ(sent[0].headers, (Headers{{"Content-Type", "application/json"}}));
    EXPECT_FALSE(sent[0].body);
    EXPECT_EQ(sent[1].headers,
              (Headers{{"Content-Type", "application/json"}, {"Authorization", "Bearer abc"}}));
    // revokeSessions sends an empty JSON object as its body.
    EXPECT_EQ(sent[1].body, "{}");
    EXPECT_EQ(sent[2].target, "/api/work-log?all=1&year=2026&month=3");
    EXPECT_EQ(sent[2].method, "GET");
}

// Plain http passes only for loopback hosts, either by name or by address; https passes for a
// named host. Without a port, the scheme's default is used: 443 for https and 80 for http. An
// origin with no host is refused, as is any other scheme.
TEST(ServiceOrigin, PlainHttpOnlyForLoopback) {
    struct Case {
        const char* origin;
        bool accepted;
        const char* port;
    };
    const std::vector<Case> cases = {
        {"https://api.example.com", true, "443"},
        {"http://127.0.0.1:8787", true, "8787"},
        {"http://[::1]:9", true, "9"},
        {"http://localhost", true, "80"},
        {"http://api.example.com", false, ""},
        {"http://10.0.0.5:8787", false, ""},
        {"ftp://127.0.0.1", false, ""},
        {"https://", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.origin);
        const auto parsed = parseServiceOrigin(c.origin);
        ASSERT_EQ(parsed.hasValue(), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(parsed->port, c.port);
        }
    }
}

} // namespace
} // namespace wt

namespace wt {
namespace {

TEST(LegalTexts, OnlyTheFirstParagraphCarriesTheSettings) {
    const auto privacy = privacyNotice("运营方", "a@b.c");
    const auto agreement = userAgreement("运营方", "a@b.c");
    // The paragraph counts are fixed at 8 and 5. Only paragraph 0 carries the operator and mail,
    // so paragraph 1 matches one built from other settings.
    ASSERT_EQ(privacy.size(), 8u);
    ASSERT_EQ(agreement.size(), 5u);
    EXPECT_EQ(
        privacy[0],
        "运营主体：运营方。隐私与用户支持邮箱：a@b.c。你可通过该邮箱提出数据访问、更正、删除和服务问题。");
    EXPECT_EQ(agreement[0], "本服务由运营方运营，用户支持邮箱：a@b.c。");
    EXPECT_EQ(privacy[1], privacyNotice("x", "y")[1]);
}

} // namespace
} // namespace wt
