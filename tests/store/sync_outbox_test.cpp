#include "store/sync_outbox.hpp"

#include "sql/database.hpp"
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

    FlushReport runFlush(SyncOutbox::Send send) {
        asio::io_context io;
        FlushReport report;
        asio::co_spawn(io, m_outbox.flush(std::move(send)), [&](std::exception_ptr e, FlushReport done) {
            if (e) std::rethrow_exception(e);
            report = std::move(done);
        });
        io.run();
        return report;
    }

    testing::TempFolder m_folder;
    std::unique_ptr<LocalStore> m_store = std::move(LocalStore::open(m_folder.file())).value();
    PinnedClock m_clock{1'772'409'600'000};
    SyncOutbox m_outbox{*m_store, m_clock, "u1"};
};

TEST_F(SyncOutboxTest, RevisionsAreTheTimeRaisedAboveThePendingWrite) {
    const double now = static_cast<double>(m_clock.nowMs());
    EXPECT_EQ(m_outbox.put("settings", Json::object()).value().revision, now);
    EXPECT_EQ(m_outbox.put("settings", Json::object()).value().revision, now + 1) << "same millisecond";
    m_clock.set(m_clock.nowMs() - 60'000);
    EXPECT_EQ(m_outbox.put("settings", Json::object()).value().revision, now + 2) << "clock set back";
    m_clock.set(m_clock.nowMs() + 120'000);
    EXPECT_EQ(m_outbox.put("settings", Json::object()).value().revision, now + 60'000);
    EXPECT_EQ(m_outbox.put("work:2026-03-02", Json::object()).value().revision, now + 60'000)
        << "another item";
}

TEST_F(SyncOutboxTest, AReplacedWriteMovesToTheEndWithItsNewPayload) {
    EXPECT_TRUE(m_outbox.put("work:2026-03-02", {{"minutes", 60}}).hasValue());
    EXPECT_TRUE(m_outbox.put("settings", {{"settings", Json::object()}}).hasValue());
    EXPECT_TRUE(m_outbox.put("work:2026-03-02", {{"minutes", 90}}).hasValue());
    EXPECT_EQ(keys(), (std::vector<std::string>{"settings", "work:2026-03-02"}));
    EXPECT_EQ(m_outbox.entries().back().payload, Json({{"minutes", 90}}));
    EXPECT_EQ(m_store->getRaw("sync_outbox:u1").value_or(""),
              R"([{"key":"settings","revision":1772409600000,"payload":{"settings":{}}},)"
              R"({"key":"work:2026-03-02","revision":1772409600001,"payload":{"minutes":90}}])");
}

TEST_F(SyncOutboxTest, AStoredValueThatIsNoListReadsEmptyAndIsReplaced) {
    for (const char* stored : {R"({"key":"settings"})", "{broken", "7"}) {
        SCOPED_TRACE(stored);
        EXPECT_TRUE(m_store->setRaw("sync_outbox:u1", stored).hasValue());
        EXPECT_TRUE(m_outbox.entries().empty());
        EXPECT_TRUE(m_outbox.put("settings", Json::object()).hasValue());
        EXPECT_EQ(keys(), std::vector<std::string>{"settings"});
    }
}

TEST_F(SyncOutboxTest, OwnersHaveTheirOwnLists) {
    SyncOutbox guest(*m_store, m_clock, "");
    EXPECT_EQ(guest.storageKey(), "sync_outbox:guest");
    EXPECT_TRUE(m_outbox.put("settings", Json::object()).hasValue());
    EXPECT_TRUE(guest.entries().empty());
}

TEST_F(SyncOutboxTest, APassStopsAtTheFirstRefusal) {
    const struct {
        const char* name;
        Error refusal;
    } cases[] = {
        {"offline", {ErrorCode::unavailable, "network down"}},
        {"signed out", {ErrorCode::unauthenticated, "token expired"}},
        {"refused by the service", {ErrorCode::invalidArgument, "bad payload"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(m_store->remove("sync_outbox:u1").hasValue());
        EXPECT_TRUE(m_outbox.put("a", Json::object()).hasValue());
        EXPECT_TRUE(m_outbox.put("b", Json::object()).hasValue());
        EXPECT_TRUE(m_outbox.put("c", Json::object()).hasValue());
        std::vector<std::string> sent;
        const FlushReport report =
            runFlush([&](const OutboxEntry& entry) -> asio::awaitable<Result<Delivery>> {
                sent.push_back(entry.key);
                if (entry.key == "b") co_return Unexpected{c.refusal};
                co_return Delivery{};
            });
        EXPECT_EQ(sent, (std::vector<std::string>{"a", "b"}));
        EXPECT_EQ(keys(), (std::vector<std::string>{"b", "c"}));
        EXPECT_EQ(report.stoppedBy, c.refusal);
        EXPECT_TRUE(report.newerCopies.empty());
    }
}

TEST_F(SyncOutboxTest, ASendThatThrowsIsABugThatReachesTheCaller) {
    EXPECT_TRUE(m_outbox.put("a", Json::object()).hasValue());
    EXPECT_TRUE(m_outbox.put("b", Json::object()).hasValue());
    EXPECT_THROW(runFlush([&](const OutboxEntry& entry) -> asio::awaitable<Result<Delivery>> {
                     if (entry.key == "b") throw std::logic_error("broken sender");
                     co_return Delivery{};
                 }),
                 std::logic_error);
    EXPECT_EQ(keys(), std::vector<std::string>{"b"}) << "what was taken before stays removed";
}

TEST_F(SyncOutboxTest, TheServicesNewerCopiesAreReportedAndTheirWritesRemoved) {
    EXPECT_TRUE(m_outbox.put("settings", {{"settings", 1}}).hasValue());
    EXPECT_TRUE(m_outbox.put("work:2026-03-02", {{"minutes", 60}}).hasValue());
    EXPECT_TRUE(m_outbox.put("work:2026-03-03", {{"minutes", 70}}).hasValue());
    const FlushReport report = runFlush([&](const OutboxEntry& entry) -> asio::awaitable<Result<Delivery>> {
        if (entry.key == "work:2026-03-02") co_return Delivery{Json{{"minutes", 300}}};
        co_return Delivery{};
    });
    EXPECT_TRUE(keys().empty()) << "a write answered with the service's copy was taken all the same";
    EXPECT_FALSE(report.stoppedBy.has_value());
    ASSERT_EQ(report.newerCopies.size(), 1u);
    EXPECT_EQ(report.newerCopies[0].sent.key, "work:2026-03-02");
    EXPECT_EQ(report.newerCopies[0].copy, Json({{"minutes", 300}}));
}

TEST_F(SyncOutboxTest, AStoreThatRefusesTheRemovalEndsThePassAndKeepsTheEntry) {
    EXPECT_TRUE(m_outbox.put("a", Json::object()).hasValue());
    EXPECT_TRUE(m_outbox.put("b", Json::object()).hasValue());
    {
        auto db = std::move(sql::Database::open(m_folder.file())).value();
        ASSERT_TRUE(db->execute("CREATE TRIGGER refuse BEFORE UPDATE ON entries BEGIN SELECT RAISE(ABORT, "
                                "'disk I/O error'); END")
                        .hasValue());
    }
    std::vector<std::string> sent;
    const FlushReport report = runFlush([&](const OutboxEntry& entry) -> asio::awaitable<Result<Delivery>> {
        sent.push_back(entry.key);
        co_return Delivery{};
    });
    EXPECT_EQ(sent, std::vector<std::string>{"a"});
    ASSERT_TRUE(report.stoppedBy.has_value());
    EXPECT_EQ(report.stoppedBy->message, "disk I/O error");
    EXPECT_EQ(keys(), (std::vector<std::string>{"a", "b"})) << "sent again by a later pass";
}

TEST_F(SyncOutboxTest, APassRemovesBySentRevisionAndLeavesNewWritesForTheNext) {
    EXPECT_TRUE(m_outbox.put("settings", {{"settings", 1}, {"baseRevision", 4}}).hasValue());
    EXPECT_TRUE(m_outbox.put("work:2026-03-02", {{"minutes", 60}, {"baseRevision", "none"}}).hasValue());
    std::vector<Json> sent;
    (void)runFlush([&](const OutboxEntry& entry) -> asio::awaitable<Result<Delivery>> {
        sent.push_back(entry.payload);
        if (entry.key == "settings") {
            EXPECT_TRUE(m_outbox.put("settings", {{"settings", 2}, {"baseRevision", 4}}).hasValue());
            EXPECT_TRUE(m_outbox.put("wish-delete:7", {{"id", "7"}}).hasValue());
        }
        co_return Delivery{};
    });
    ASSERT_EQ(sent.size(), 2u) << "entries queued during the pass wait for the next";
    EXPECT_EQ(sent[0]["settings"], 1) << "the pass sends the copy it took";
    EXPECT_EQ(keys(), (std::vector<std::string>{"settings", "wish-delete:7"}));
    EXPECT_EQ(m_outbox.entries()[0].payload, Json({{"settings", 2}, {"baseRevision", 4}}));
}

TEST_F(SyncOutboxTest, AdvanceBaseRebasesOnlyTheOtherWritesOfTheKey) {
    const double sentRevision =
        m_outbox.put("settings", {{"settings", 1}, {"baseRevision", 4}}).value().revision;
    EXPECT_TRUE(m_outbox.put("work:2026-03-02", {{"baseRevision", "none"}}).hasValue());
    // A newer settings write replaced the sent one while it was under way.
    EXPECT_TRUE(m_outbox.put("settings", {{"settings", 2}, {"baseRevision", 4}}).hasValue());
    EXPECT_TRUE(m_outbox.advanceSettingsBase(sentRevision, 5).hasValue());
    EXPECT_EQ(m_outbox.entries()[1].payload["baseRevision"], 5);
    EXPECT_EQ(m_outbox.entries()[0].payload["baseRevision"], "none");

    const double current = m_outbox.entries()[1].revision;
    EXPECT_TRUE(m_outbox.advanceSettingsBase(current, 6).hasValue());
    EXPECT_EQ(m_outbox.entries()[1].payload["baseRevision"], 5) << "the write the service just took is left";

    EXPECT_TRUE(m_outbox.put("wish-update:1", Json::array()).hasValue());
    EXPECT_TRUE(m_outbox.advanceBase("wish-update:1", 0, "x").hasValue());
    EXPECT_EQ(m_outbox.entries().back().payload, Json::array()) << "a payload that is no record is left";
}

} // namespace
} // namespace wt
