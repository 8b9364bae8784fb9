/*
 * Tests how switching owners moves a LocalStore's live records between the guest (empty id) and
 * signed-in accounts. Each switch moves the live records to and from an account_archive:<owner>
 * entry. Each test opens a store in its own temp folder in SetUp. raw() reads stored text and
 * put() writes parsed JSON. everything() dumps the entries table through a second connection so a
 * test can show that nothing changed. The cases cover archiving and restoring, comparing owner
 * ids, keeping outbox entries, purging an account, and a switch that fails midway.
 */
#include "store/account_archives.hpp"

#include "sql/database.hpp"
#include "store/local_store.hpp"
#include "store/storage_keys.hpp"
#include "store/sync_outbox.hpp"
#include "tests/support/temp_folder.hpp"

#include <gtest/gtest.h>

#include <map>

namespace wt {
namespace {

class AccountArchivesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto opened = LocalStore::open(m_folder.file());
        ASSERT_TRUE(opened.hasValue());
        m_store = std::move(opened).value();
    }

    // "(absent)" marks a missing key, so expected values can state absence directly.
    std::string raw(std::string_view key) const { return m_store->getRaw(key).value_or("(absent)"); }
    void put(std::string_view key, const char* json) {
        // The parsed value is dereferenced directly, so every JSON literal in these tests must
        // parse.
        EXPECT_TRUE(m_store->set(key, *parseJson(json)).hasValue());
    }

    // Every stored key with its text, to show that an operation changed nothing at all.
    std::map<std::string, std::string> everything() const {
        // A separate connection reads the table directly, so the dump does not go through the
        // store.
        auto db = sql::Database::open(m_folder.file());
        auto rows = (*db)->prepare("SELECT key, value FROM entries");
        std::map<std::string, std::string> all;
        while (*rows->step()) all[rows->columnText(0)] = rows->columnText(1);
        return all;
    }

    testing::TempFolder m_folder;
    std::unique_ptr<LocalStore> m_store;
};

TEST_F(AccountArchivesTest, SwitchingToTheLiveOwnerChangesNothing) {
    put("salary_params", R"({"payDay":10})");
    const auto before = everything();
    // With no data_owner_uid stored, the guest already owns the live records, so switching to ""
    // writes nothing.
    EXPECT_TRUE(switchOwner(*m_store, "").hasValue());
    EXPECT_EQ(everything(), before) << "nothing stored counts as the guest";

    EXPECT_TRUE(switchOwner(*m_store, "u1").hasValue());
    const auto signedIn = everything();
    EXPECT_TRUE(switchOwner(*m_store, "u1").hasValue());
    EXPECT_EQ(everything(), signedIn);
}

TEST_F(AccountArchivesTest, SignInAndOutSwapTheLiveRecordsWithTheArchives) {
    put("salary_params", R"({"payDay":10})");
    put("wishlist", R"([{"id":"1","name":"猫","price":30,"done":false}])");
    put("theme_mode", R"("dark")");

    EXPECT_TRUE(switchOwner(*m_store, "u1").hasValue());
    // The guest's archive lists each archived key, with null for keys that were never set.
    // theme_mode is not among them.
    EXPECT_EQ(
        raw("account_archive:guest"),
        R"({"salary_params":{"payDay":10},"work_log":null,"wishlist":[{"id":"1","name":"猫","price":30,"done":false}],)"
        R"("fishing_state":null,"salary_params_recovery_backup":null,"manual_work_history":null})");
    for (const auto key : archivedKeys) EXPECT_EQ(raw(key), "(absent)") << key;
    EXPECT_EQ(raw("data_owner_uid"), R"("u1")");
    EXPECT_EQ(raw("theme_mode"), R"("dark")") << "the machine's keys stay";

    // Written while u1 owns the records, so signing out moves it into account_archive:u1 and
    // restores the guest's keys.
    put("work_log", R"({"2026-03-02":{"minutes":60}})");
    EXPECT_TRUE(switchOwner(*m_store, "").hasValue());
    EXPECT_EQ(raw("salary_params"), R"({"payDay":10})");
    EXPECT_EQ(raw("wishlist"), R"([{"id":"1","name":"猫","price":30,"done":false}])");
    EXPECT_EQ(raw("work_log"), "(absent)");
    // The guest owner is stored as the JSON empty string, not removed.
    EXPECT_EQ(raw("data_owner_uid"), R"("")");
    EXPECT_EQ(m_store->get("account_archive:u1")["work_log"], *parseJson(R"({"2026-03-02":{"minutes":60}})"));

    EXPECT_TRUE(switchOwner(*m_store, "u1").hasValue());
    EXPECT_EQ(raw("work_log"), R"({"2026-03-02":{"minutes":60}})") << "the account's archive comes back";
    // u1's archive had no salary_params value, so the key stays absent after the switch.
    EXPECT_EQ(raw("salary_params"), "(absent)");
}

// An archived [] comes back as []. A null member, a member missing from the archive, or no archive
// at all each leave the key absent. None of these keeps the guest's value.
TEST_F(AccountArchivesTest, RestoresEachArchivedMemberAsItIs) {
    const struct {
        const char* archive; // nullptr: no archive
        const char* wishlist;
        const char* fishing;
    } cases[] = {
        {R"({"wishlist":[],"fishing_state":null})", "[]", "(absent)"},
        {R"({"wishlist":[{"id":"9"}],"fishing_state":{"isFishing":false,"startAt":0}})", R"([{"id":"9"}])",
         R"({"isFishing":false,"startAt":0})"},
        {R"({"fishing_state":{"isFishing":true}})", "(absent)", R"({"isFishing":true})"},
        {nullptr, "(absent)", "(absent)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive ? c.archive : "(no archive)");
        // Each round starts as the guest with known live values. It then replaces u2's archive,
        // because switching back to "" would have archived u2's records there.
        EXPECT_TRUE(switchOwner(*m_store, "").hasValue());
        put("wishlist", R"([{"id":"guest"}])");
        put("fishing_state", R"({"isFishing":true,"startAt":5})");
        EXPECT_TRUE(m_store->remove("account_archive:u2").hasValue());
        if (c.archive) put("account_archive:u2", c.archive);
        EXPECT_TRUE(switchOwner(*m_store, "u2").hasValue());
        EXPECT_EQ(raw("wishlist"), c.wishlist);
        EXPECT_EQ(raw("fishing_state"), c.fishing);
    }
}

TEST_F(AccountArchivesTest, AnUndecodableArchiveEmptiesTheLiveRecords) {
    put("salary_params", R"({"payDay":10})");
    // setRaw stores text that is not JSON, which put() could not do.
    EXPECT_TRUE(m_store->setRaw("account_archive:u3", "{not json").hasValue());
    // The switch still succeeds and clears the live records, since nothing can be restored.
    EXPECT_TRUE(switchOwner(*m_store, "u3").hasValue());
    EXPECT_EQ(raw("salary_params"), "(absent)");
    EXPECT_EQ(raw("data_owner_uid"), R"("u3")");
}

TEST_F(AccountArchivesTest, OwnerIdsAreComparedAsText) {
    const struct {
        const char* stored; // nullptr: absent
        std::string_view id;
        bool owns;
    } cases[] = {
        {nullptr, "", true}, {R"("")", "", true},     {"u-42", "u-42", true}, {R"("u-42")", "u-42", true},
        {"42", "42", false}, {R"("42")", "42", true}, {R"("u1")", "", false}, {nullptr, "u1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stored ? c.stored : "(absent)") + " / " + std::string(c.id));
        EXPECT_TRUE(m_store->remove("data_owner_uid").hasValue());
        if (c.stored) {
            EXPECT_TRUE(m_store->setRaw("data_owner_uid", c.stored).hasValue());
        }
        EXPECT_EQ(ownsLiveRecords(*m_store, c.id), c.owns);
    }
}

TEST_F(AccountArchivesTest, SwitchingFromOneAccountToAnotherKeepsTheFirstOnesRecordsAndOutbox) {
    EXPECT_TRUE(switchOwner(*m_store, "a").hasValue());
    put("salary_params", R"({"payDay":3})");
    PinnedClock clock{1};
    EXPECT_TRUE(SyncOutbox(*m_store, clock, "a").put("settings", Json::object()).hasValue());
    EXPECT_TRUE(switchOwner(*m_store, "b").hasValue());
    EXPECT_EQ(raw("salary_params"), "(absent)");
    // Switching from a to b archives a's records under account_archive:a instead of handing them
    // to b.
    EXPECT_EQ(m_store->get("account_archive:a")["salary_params"], *parseJson(R"({"payDay":3})"));
    // a's queued outbox entry is still there after the switch, unchanged.
    EXPECT_EQ(outboxEntries(*m_store, "a"), (std::vector<OutboxEntry>{{"settings", 1, Json::object()}}));
}

TEST_F(AccountArchivesTest, PurgeRemovesTheAccountsKeysAndHandsTheRecordsBackToTheGuest) {
    put("salary_params", R"({"payDay":10})");
    EXPECT_TRUE(switchOwner(*m_store, "u1").hasValue());
    put("salary_params", R"({"payDay":20})");
    // Each per-account prefix gets a key for u1 so the purge can be shown to remove all of them.
    // The value "1" parses as a JSON number.
    for (const auto prefix : perAccountKeyPrefixes) put(std::string(prefix) + "u1", "1");
    PinnedClock clock{1};
    for (const char* owner : {"u1", "u2"})
        EXPECT_TRUE(SyncOutbox(*m_store, clock, owner).put("settings", Json::object()).hasValue());

    // Purging the current owner brings back the guest's archived payDay 10, sets the owner to "",
    // and empties only u1's outbox.
    EXPECT_TRUE(purgeAccountData(*m_store, "u1").hasValue());
    EXPECT_EQ(raw("salary_params"), R"({"payDay":10})");
    EXPECT_EQ(raw("data_owner_uid"), R"("")");
    for (const auto prefix : perAccountKeyPrefixes)
        EXPECT_EQ(raw(std::string(prefix) + "u1"), "(absent)") << prefix;
    EXPECT_TRUE(outboxEntries(*m_store, "u1").empty());
    EXPECT_EQ(outboxEntries(*m_store, "u2").size(), 1u) << "other accounts keep theirs";

    const auto before = everything();
    // Purging the guest id changes nothing at all.
    EXPECT_TRUE(purgeAccountData(*m_store, "").hasValue());
    EXPECT_EQ(everything(), before);
}

TEST_F(AccountArchivesTest, ASwitchThatFailsHalfwayChangesNothing) {
    put("salary_params", R"({"payDay":10})");
    put("account_archive:u1", R"({"salary_params":{"payDay":20}})");
    {
        // The switch's last write fails, after the archive and the live keys have been written.
        auto db = sql::Database::open(m_folder.file());
        // The trigger aborts any insert of data_owner_uid. The block closes this connection before
        // the switch runs.
        ASSERT_TRUE(
            (*db)
                ->execute(
                    "CREATE TRIGGER refuse_owner BEFORE INSERT ON entries WHEN NEW.key = 'data_owner_uid' "
                    "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END;")
                .hasValue());
    }
    const auto before = everything();
    const Result<Ok> switched = switchOwner(*m_store, "u1");
    ASSERT_FALSE(switched.hasValue());
    EXPECT_EQ(switched.error().message, "disk I/O error");
    // Identical contents show that the archive and live-key writes made before the failing write
    // were undone with it.
    EXPECT_EQ(everything(), before);
}

} // namespace
} // namespace wt
