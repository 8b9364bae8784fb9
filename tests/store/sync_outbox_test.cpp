/*
 * Tests SyncOutbox, the per-owner list of pending writes kept in LocalStore. It covers how put()
 * numbers revisions and moves replaced keys to the end, how flush() walks the list through a
 * caller's send coroutine, and how the rebasing helpers edit queued payloads. The fixture opens a
 * store in a temporary folder, pins the clock and builds an outbox for owner "u1". runFlush()
 * drives one flush to completion on its own io_context and returns the FlushReport. A migration
 * test writes a version-one database by hand and checks that LocalStore::open turns its JSON lists
 * into outbox rows.
 */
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
    // Lists the keys in outbox order, which is the order flush() sends them, so tests can compare
    // that order in one expression.
    std::vector<std::string> keys() const {
        std::vector<std::string> result;
        for (const auto& entry : m_outbox.entries()) result.push_back(entry.key);
        return result;
    }

    FlushReport runFlush(SyncOutbox::Send send) {
        asio::io_context io;
        FlushReport report;
        // The completion handler rethrows any exception that escaped the flush, so it leaves
        // io.run() and then runFlush, where EXPECT_THROW can catch it. If the flush never
        // completes, report stays default-constructed.
        asio::co_spawn(io, m_outbox.flush(std::move(send)), [&](std::exception_ptr e, FlushReport done) {
            if (e) std::rethrow_exception(e);
            report = std::move(done);
        });
        io.run();
        return report;
    }

    testing::TempFolder m_folder;
    // Member order matters: m_folder is built before m_store opens a file inside it, and m_store
    // and m_clock are built before m_outbox, which takes both.
    std::unique_ptr<LocalStore> m_store = std::move(LocalStore::open(m_folder.file())).value();
    PinnedClock m_clock{1'772'409'600'000};
    SyncOutbox m_outbox{*m_store, m_clock, "u1"};
};

TEST_F(SyncOutboxTest, RevisionsAreTheTimeRaisedAboveThePendingWrite) {
    const double now = static_cast<double>(m_clock.nowMs());
    // Trace with T as now: the first put gets T, and a second put of the same key in the same
    // millisecond gets T + 1. With the clock set back to T − 60000 the revision still rises, to T
    // + 2. With the clock at T + 60000 the time wins again. A different key at that moment also
    // gets T + 60000, so the raise applies only over a pending write of the same key.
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
    // Replacing work:2026-03-02 takes it out of its old place, so the list becomes settings
    // followed by the work day with minutes 90. find() returns that same entry, and a key never
    // put yields no value.
    EXPECT_TRUE(m_outbox.put("work:2026-03-02", {{"minutes", 90}}).hasValue());
    EXPECT_EQ(keys(), (std::vector<std::string>{"settings", "work:2026-03-02"}));
    EXPECT_EQ(m_outbox.entries().back().payload, Json({{"minutes", 90}}));
    EXPECT_EQ(m_outbox.find("work:2026-03-02"), m_outbox.entries().back());
    EXPECT_FALSE(m_outbox.find("work:2026-03-03").has_value());

    // A second LocalStore on the same file reads the same entries, in the same order, through
    // outboxEntries.
    const auto reopened = std::move(LocalStore::open(m_folder.file())).value();
    EXPECT_EQ(outboxEntries(*reopened, "u1"), m_outbox.entries()) << "the order survives a restart";
}

TEST_F(SyncOutboxTest, OwnersHaveTheirOwnLists) {
    // Owners "" and "u2" share the store with "u1". Each sees only its own entries, and
    // removeOutbox for "u2" clears that owner alone.
    SyncOutbox guest(*m_store, m_clock, "");
    SyncOutbox other(*m_store, m_clock, "u2");
    EXPECT_TRUE(m_outbox.put("settings", Json::object()).hasValue());
    EXPECT_TRUE(other.put("settings", {{"settings", 2}}).hasValue());
    EXPECT_TRUE(guest.empty());
    EXPECT_FALSE(m_outbox.empty());
    EXPECT_EQ(m_outbox.entries()[0].payload, Json::object());
    EXPECT_TRUE(removeOutbox(*m_store, "u2").hasValue());
    EXPECT_TRUE(other.empty());
    EXPECT_EQ(keys(), std::vector<std::string>{"settings"});
}

// A data folder written before the outbox had a table of its own: one JSON list per owner in the
// key-value table, at schema version 1.
TEST(SyncOutboxMigration, AnOldFoldersListsBecomeRowsInTheirOrder) {
    testing::TempFolder folder;
    {
        auto old = std::move(sql::Database::open(folder.file())).value();
        constexpr std::string_view versionOne[] = {
            "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);"};
        ASSERT_TRUE(old->migrate(versionOne).hasValue());
        // The u1 list mixes usable entries with a bare number, an entry without a key and an entry
        // whose revision is text. guest is not valid JSON, u2 holds an object rather than a list,
        // and salary_params is unrelated data that must survive the migration.
        const std::pair<const char*, const char*> rows[] = {
            {"sync_outbox:u1",
             R"([{"key":"work:2026-03-02","revision":1772409600001,"payload":{"minutes":90,"note":"加班"}},)"
             R"(7,{"revision":3},{"key":"settings","revision":1772409600000,"payload":{"settings":{"payDay":10}}},)"
             R"({"key":"wish-delete:5","revision":"x","payload":"odd"}])"},
            {"sync_outbox:guest", "{broken"},
            {"sync_outbox:u2", R"({"key":"settings"})"},
            {"sync_outbox:u3", R"([{"key":"settings","revision":1,"payload":{}}])"},
            {"salary_params", R"({"payDay":10})"},
        };
        for (const auto& [key, value] : rows) {
            auto insert = std::move(old->prepare("INSERT INTO entries (key, value) VALUES (?1, ?2)")).value();
            insert.bindText(1, key);
            insert.bindText(2, value);
            ASSERT_TRUE(insert.run().hasValue());
        }
    }
    const auto store = std::move(LocalStore::open(folder.file())).value();
    // Expected rows per owner. For u1, the bare number and the keyless entry are dropped, the text
    // revision becomes 0, and the old list's order is kept. "" expects no rows, and u2 expects
    // none because its old value is not a list.
    const struct {
        const char* owner;
        std::vector<OutboxEntry> entries;
    } cases[] = {
        {"u1",
         {{"work:2026-03-02", 1772409600001, *parseJson(R"({"minutes":90,"note":"加班"})")},
          {"settings", 1772409600000, *parseJson(R"({"settings":{"payDay":10}})")},
          {"wish-delete:5", 0, "odd"}}},
        {"", {}},
        {"u2", {}},
        {"u3", {{"settings", 1, Json::object()}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.owner);
        EXPECT_EQ(outboxEntries(*store, c.owner), c.entries);
    }
    // The migration deletes the old sync_outbox keys from the key-value table, while other keys
    // keep their raw text.
    EXPECT_FALSE(store->getRaw("sync_outbox:u1").has_value()) << "the old lists are gone";
    EXPECT_EQ(store->getRaw("salary_params"), R"({"payDay":10})");

    PinnedClock clock{1'772'409'700'000};
    SyncOutbox outbox(*store, clock, "u1");
    // Putting an already migrated key under a later clock shows that migrated rows take part in
    // the usual move-to-end replacement.
    EXPECT_TRUE(outbox.put("work:2026-03-02", {{"minutes", 95}}).hasValue());
    EXPECT_EQ(outbox.entries().back().key, "work:2026-03-02") << "a migrated write is replaced as usual";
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
    // Each case starts from an emptied u1 list with a, b and c queued, and the send refuses b. By
    // then a has been removed, b stays first for the next pass and c is never tried. The report
    // carries the exact refusal and no newer copies.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(removeOutbox(*m_store, "u1").hasValue());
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
    // The sender throws on b after a was delivered. The exception leaves flush() through runFlush,
    // and a's removal is not undone.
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
        // Delivery{Json} carries the service's own copy of the item. The entry is still removed,
        // and the sent entry together with that copy goes into newerCopies; plain deliveries add
        // nothing there.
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
        // The trigger is created through a separate connection and stays in the file after that
        // connection closes, so every DELETE on the outbox table aborts with the given message.
        auto db = std::move(sql::Database::open(m_folder.file())).value();
        ASSERT_TRUE(db->execute("CREATE TRIGGER refuse BEFORE DELETE ON outbox BEGIN SELECT RAISE(ABORT, "
                                "'disk I/O error'); END")
                        .hasValue());
    }
    std::vector<std::string> sent;
    // a is sent, but its removal fails. The pass stops with the store's error in stoppedBy, b is
    // never sent, and both entries remain.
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
    // Trace with T as now: this settings write gets T, the work day also gets T as another key,
    // and the replacing settings write gets T + 1. advanceSettingsBase(T, 5) sets baseRevision 5
    // on settings writes whose revision is not T. That is the queued T + 1 write at index 1; the
    // work day at index 0 is untouched.
    const double sentRevision =
        m_outbox.put("settings", {{"settings", 1}, {"baseRevision", 4}}).value().revision;
    EXPECT_TRUE(m_outbox.put("work:2026-03-02", {{"baseRevision", "none"}}).hasValue());
    // A newer settings write replaced the sent one while it was under way.
    EXPECT_TRUE(m_outbox.put("settings", {{"settings", 2}, {"baseRevision", 4}}).hasValue());
    EXPECT_TRUE(m_outbox.advanceSettingsBase(sentRevision, 5).hasValue());
    EXPECT_EQ(m_outbox.entries()[1].payload["baseRevision"], 5);
    EXPECT_EQ(m_outbox.entries()[0].payload["baseRevision"], "none");

    const double current = m_outbox.entries()[1].revision;
    // Passing the queued write's own revision excludes it, so its baseRevision stays 5.
    EXPECT_TRUE(m_outbox.advanceSettingsBase(current, 6).hasValue());
    EXPECT_EQ(m_outbox.entries()[1].payload["baseRevision"], 5) << "the write the service just took is left";

    EXPECT_TRUE(m_outbox.put("wish-update:1", Json::array()).hasValue());
    // The payload is a JSON array, so it has no baseRevision field to set, and advanceBase leaves
    // it as it was.
    EXPECT_TRUE(m_outbox.advanceBase("wish-update:1", 0, "x").hasValue());
    EXPECT_EQ(m_outbox.entries().back().payload, Json::array()) << "a payload that is no record is left";
}

} // namespace
} // namespace wt
