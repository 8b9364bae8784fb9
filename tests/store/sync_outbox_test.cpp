#include "store/sync_outbox.hpp"

#include "store/local_store.hpp"
#include "tests/support/temp_folder.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

#include <stdexcept>

namespace wt {
namespace {

namespace asio = boost::asio;

class SyncOutboxTest : public ::testing::Test {
  protected:
    std::vector<std::string> keys() const {
        std::vector<std::string> result;
        for (const auto& entry : m_outbox.entries()) result.push_back(entry.key);
        return result;
    }

    void runFlush(SyncOutbox::Send send) {
        asio::io_context io;
        asio::co_spawn(io, m_outbox.flush(std::move(send)), [](std::exception_ptr e) {
            if (e) std::rethrow_exception(e);
        });
        io.run();
    }

    testing::TempFolder m_folder;
    std::unique_ptr<LocalStore> m_store = std::move(LocalStore::open(m_folder.file())).value();
    PinnedClock m_clock{1'772'409'600'000};
    SyncOutbox m_outbox{*m_store, m_clock, "u1"};
};

TEST_F(SyncOutboxTest, RevisionsAreTheTimeRaisedAboveThePendingWrite) {
    const double now = static_cast<double>(m_clock.nowMs());
    EXPECT_EQ(m_outbox.put("settings", Json::object()).revision, now);
    EXPECT_EQ(m_outbox.put("settings", Json::object()).revision, now + 1) << "same millisecond";
    m_clock.set(m_clock.nowMs() - 60'000);
    EXPECT_EQ(m_outbox.put("settings", Json::object()).revision, now + 2) << "clock set back";
    m_clock.set(m_clock.nowMs() + 120'000);
    EXPECT_EQ(m_outbox.put("settings", Json::object()).revision, now + 60'000);
    EXPECT_EQ(m_outbox.put("work:2026-03-02", Json::object()).revision, now + 60'000) << "another item";
}

TEST_F(SyncOutboxTest, AReplacedWriteMovesToTheEndWithItsNewPayload) {
    m_outbox.put("work:2026-03-02", {{"minutes", 60}});
    m_outbox.put("settings", {{"settings", Json::object()}});
    m_outbox.put("work:2026-03-02", {{"minutes", 90}});
    EXPECT_EQ(keys(), (std::vector<std::string>{"settings", "work:2026-03-02"}));
    EXPECT_EQ(m_outbox.entries().back().payload, Json({{"minutes", 90}}));
    EXPECT_EQ(m_store->getRaw("sync_outbox:u1").value_or(""),
              R"([{"key":"settings","revision":1772409600000,"payload":{"settings":{}}},)"
              R"({"key":"work:2026-03-02","revision":1772409600001,"payload":{"minutes":90}}])");
}

TEST_F(SyncOutboxTest, AStoredValueThatIsNoListReadsEmptyAndIsReplaced) {
    for (const char* stored : {R"({"key":"settings"})", "{broken", "7"}) {
        SCOPED_TRACE(stored);
        m_store->setRaw("sync_outbox:u1", stored);
        EXPECT_TRUE(m_outbox.entries().empty());
        m_outbox.put("settings", Json::object());
        EXPECT_EQ(keys(), std::vector<std::string>{"settings"});
    }
}

TEST_F(SyncOutboxTest, OwnersHaveTheirOwnLists) {
    SyncOutbox guest(*m_store, m_clock, "");
    EXPECT_EQ(guest.storageKey(), "sync_outbox:guest");
    m_outbox.put("settings", Json::object());
    EXPECT_TRUE(guest.entries().empty());
}

TEST_F(SyncOutboxTest, APassStopsAtTheFirstRefusal) {
    const struct {
        const char* name;
        std::function<bool()> secondSend;
    } cases[] = {
        {"says no", [] { return false; }},
        {"raises", []() -> bool { throw std::runtime_error("offline"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_store->remove("sync_outbox:u1");
        m_outbox.put("a", Json::object());
        m_outbox.put("b", Json::object());
        m_outbox.put("c", Json::object());
        std::vector<std::string> sent;
        runFlush([&](const OutboxEntry& entry) -> asio::awaitable<bool> {
            sent.push_back(entry.key);
            co_return entry.key == "b" ? c.secondSend() : true;
        });
        EXPECT_EQ(sent, (std::vector<std::string>{"a", "b"}));
        EXPECT_EQ(keys(), (std::vector<std::string>{"b", "c"}));
    }
}

TEST_F(SyncOutboxTest, APassRemovesBySentRevisionAndLeavesNewWritesForTheNext) {
    m_outbox.put("settings", {{"settings", 1}, {"baseRevision", 4}});
    m_outbox.put("work:2026-03-02", {{"minutes", 60}, {"baseRevision", "none"}});
    std::vector<Json> sent;
    runFlush([&](const OutboxEntry& entry) -> asio::awaitable<bool> {
        sent.push_back(entry.payload);
        if (entry.key == "settings") {
            m_outbox.put("settings", {{"settings", 2}, {"baseRevision", 4}});
            m_outbox.put("wish-delete:7", {{"id", "7"}});
        }
        co_return true;
    });
    ASSERT_EQ(sent.size(), 2u) << "entries queued during the pass wait for the next";
    EXPECT_EQ(sent[0]["settings"], 1) << "the pass sends the copy it took";
    EXPECT_EQ(keys(), (std::vector<std::string>{"settings", "wish-delete:7"}));
    EXPECT_EQ(m_outbox.entries()[0].payload, Json({{"settings", 2}, {"baseRevision", 4}}));
}

TEST_F(SyncOutboxTest, AdvanceBaseRebasesOnlyTheOtherWritesOfTheKey) {
    const double sentRevision = m_outbox.put("settings", {{"settings", 1}, {"baseRevision", 4}}).revision;
    m_outbox.put("work:2026-03-02", {{"baseRevision", "none"}});
    // A newer settings write replaced the sent one while it was under way.
    m_outbox.put("settings", {{"settings", 2}, {"baseRevision", 4}});
    m_outbox.advanceSettingsBase(sentRevision, 5);
    EXPECT_EQ(m_outbox.entries()[1].payload["baseRevision"], 5);
    EXPECT_EQ(m_outbox.entries()[0].payload["baseRevision"], "none");

    const double current = m_outbox.entries()[1].revision;
    m_outbox.advanceSettingsBase(current, 6);
    EXPECT_EQ(m_outbox.entries()[1].payload["baseRevision"], 5) << "the write the service just took is left";

    m_outbox.put("wish-update:1", Json::array());
    m_outbox.advanceBase("wish-update:1", 0, "x");
    EXPECT_EQ(m_outbox.entries().back().payload, Json::array()) << "a payload that is no record is left";
}

} // namespace
} // namespace wt
