/*
 * Drives AvatarRefresher through hooks backed by fixture fields: a token, the shown address, a
 * loader that counts its calls and can run `meanwhile` before it answers, and a time. The tests
 * check which failure reports start a reload, the limit of one reload per sign-in within a minute,
 * and that unchanged or outdated answers leave an empty address as the placeholder.
 */
#include "account/avatar_refresher.hpp"

#include "tests/account/run_coroutine.hpp"

#include <gtest/gtest.h>

namespace wt {
namespace {

class AvatarRefresherTest : public ::testing::Test {
  protected:
    AvatarRefresher make() {
        return AvatarRefresher(AvatarHooks{
            [this] { return token; },
            [this] { return url; },
            [this](std::string next) { url = std::move(next); },
            [this]() -> boost::asio::awaitable<std::optional<std::string>> {
                ++loads;
                if (meanwhile) meanwhile();
                co_return answer;
            },
            [this] { return now; },
        });
    }
    void refresh(AvatarRefresher& refresher, std::string failed) {
        testing::runToEnd(m_io, refresher.refreshAvatarUrl(std::move(failed)));
    }

    boost::asio::io_context m_io;
    std::string token = "t";
    std::string url = "http://127.0.0.1/a1.png";
    std::optional<std::string> answer = "http://127.0.0.1/a2.png";
    std::function<void()> meanwhile;
    std::int64_t now = 1000000;
    int loads = 0;
};

TEST_F(AvatarRefresherTest, ReportsThatChangeNothing) {
    struct Case {
        const char* name;
        std::string token;
        std::string failed;
    };
    for (const auto& c : std::vector<Case>{{"signed out", "", url},
                                           {"not the shown picture", "t", "http://127.0.0.1/old.png"},
                                           {"no address", "t", ""}}) {
        SCOPED_TRACE(c.name);
        token = c.token;
        auto refresher = make();
        refresh(refresher, c.failed);
        EXPECT_EQ(url, "http://127.0.0.1/a1.png");
        EXPECT_EQ(loads, 0);
    }
}

TEST_F(AvatarRefresherTest, OneReloadPerSignInAMinute) {
    auto refresher = make();
    refresh(refresher, url);
    EXPECT_EQ(url, "http://127.0.0.1/a2.png");
    now += 30000;
    refresh(refresher, url);
    // Thirty seconds later under the same token no reload happens, and the address is cleared to
    // the placeholder.
    EXPECT_EQ(url, "");
    EXPECT_EQ(loads, 1);
    token = "t2";
    url = "http://127.0.0.1/b.png";
    // A new token allows a new reload even within the minute.
    refresh(refresher, url);
    EXPECT_EQ(loads, 2);
}

TEST_F(AvatarRefresherTest, LateOrSameAnswersLeaveThePlaceholder) {
    {
        auto refresher = make();
        // The answer equals the address that failed, so the address is cleared instead of set
        // again.
        answer = url;
        refresh(refresher, url);
        EXPECT_EQ(url, "");
    }
    {
        url = "http://127.0.0.1/a1.png";
        answer = "http://127.0.0.1/a2.png";
        // The token is dropped while the load is awaited, so the answer that arrives is discarded
        // and the address is cleared.
        meanwhile = [this] { token = ""; };
        auto refresher = make();
        refresh(refresher, url);
        EXPECT_EQ(url, "");
    }
}

} // namespace
} // namespace wt
