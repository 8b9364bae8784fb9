/*
 * Tests LocalStore, a key-value store kept in a SQLite `entries` table, together with the
 * storage-key names and the default database path. Values go in as JSON and are kept as serialised
 * text, and tests compare raw reads, decoded reads and that text. Several tests open a second
 * sql::Database on the same file to change or delete rows behind the store, or to install refusing
 * triggers. They then check that the store reads the row as it is now rather than an older decoded
 * copy. File permissions, a file that is not a database and XDG path resolution have standalone
 * tests.
 */
#include "store/local_store.hpp"

#include "sql/database.hpp"
#include "store/database_path.hpp"
#include "store/storage_keys.hpp"
#include "tests/support/temp_folder.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <stdexcept>

namespace wt {
namespace {

// The error message is only read when opening failed, so a failing fixture reports why.
std::unique_ptr<LocalStore> openStore(const std::filesystem::path& file) {
    auto store = LocalStore::open(file);
    EXPECT_TRUE(store.hasValue()) << (store ? "" : store.error().message);
    return std::move(store).value();
}

class LocalStoreTest : public ::testing::Test {
  protected:
    testing::TempFolder m_folder;
    std::unique_ptr<LocalStore> m_store = openStore(m_folder.file());
};

// Numbers are kept in JavaScript's number-to-text form, so 1.0 is stored as 1 and 1e21 as 1e+21;
// object member order and non-ASCII text stay as given.
TEST_F(LocalStoreTest, StoresTheJavaScriptTextOfEachValue) {
    const struct {
        const char* value;
        const char* stored;
    } cases[] = {
        {R"({"b":1,"a":[true,null,"休息"]})", R"({"b":1,"a":[true,null,"休息"]})"},
        {"1.0", "1"},
        {"1e21", "1e+21"},
        {"0.1", "0.1"},
        {R"("dark")", R"("dark")"},
        {R"("")", R"("")"},
        {"false", "false"},
        {"[]", "[]"},
    };
    // Both the raw stored text and the re-serialised decoded value must equal the expected text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const Json value = *parseJson(c.value);
        EXPECT_TRUE(m_store->set("k", value).hasValue());
        EXPECT_EQ(m_store->getRaw("k"), c.stored);
        EXPECT_EQ(toJsonText(m_store->get("k")), c.stored);
    }
}

// Absent, empty or malformed text reads as null, and wagetick_token reads null even with text
// present; data_owner_uid falls back to the raw text as a JSON string when it does not parse, so
// u-42 reads as "u-42", while 42 parses as a number and empty text still reads null.
TEST_F(LocalStoreTest, ReadsWhatCannotBeDecodedAsNullExceptTheOwner) {
    const struct {
        const char* key;
        const char* raw; // nullptr: absent
        const char* read;
    } cases[] = {
        {"work_log", nullptr, "null"},           {"work_log", "", "null"},
        {"work_log", "{broken", "null"},         {"wagetick_token", "tok-123", "null"},
        {"data_owner_uid", "u-42", R"("u-42")"}, {"data_owner_uid", R"("u-42")", R"("u-42")"},
        {"data_owner_uid", "42", "42"},          {"data_owner_uid", "", "null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " <- " + (c.raw ? c.raw : "(absent)"));
        // Each case starts from a removed key so that earlier cases leave nothing behind.
        EXPECT_TRUE(m_store->remove(c.key).hasValue());
        if (c.raw) {
            EXPECT_TRUE(m_store->setRaw(c.key, c.raw).hasValue());
        }
        EXPECT_EQ(toJsonText(m_store->get(c.key)), c.read);
    }
}

// setRaw keeps the text as given, without JSON quotes; getRaw answers nullopt for a key never
// stored.
TEST_F(LocalStoreTest, RawTextIsKeptWithoutQuotes) {
    EXPECT_TRUE(m_store->setRaw("wagetick_token", "abc.def").hasValue());
    EXPECT_EQ(m_store->getRaw("wagetick_token"), "abc.def");
    EXPECT_EQ(m_store->getRaw("absent"), std::nullopt);
}

// Removing a missing key, or the same key twice, succeeds and leaves the key reading as null.
TEST_F(LocalStoreTest, RemovingAnAbsentKeyDoesNothing) {
    EXPECT_TRUE(m_store->set("a", 1).hasValue());
    EXPECT_TRUE(m_store->remove("missing").hasValue());
    EXPECT_TRUE(m_store->remove("a").hasValue());
    EXPECT_TRUE(m_store->remove("a").hasValue());
    EXPECT_TRUE(m_store->get("a").is_null());
}

TEST_F(LocalStoreTest, ValuesSurviveReopening) {
    EXPECT_TRUE(m_store->set("work_log", *parseJson(R"({"2026-03-02":{"minutes":480}})")).hasValue());
    m_store.reset();
    auto reopened = openStore(m_folder.file());
    EXPECT_EQ(toJsonText(reopened->get("work_log")), R"({"2026-03-02":{"minutes":480}})");
    EXPECT_EQ(reopened->integrityCheck(), "ok");
}

// A failing outer change rolls back its own writes and a nested change that succeeded, and answers
// the callback's own error; a thrown exception also rolls back and propagates; in an outer change
// that commits, a failed nested change is undone on its own.
TEST_F(LocalStoreTest, AnAtomicChangeThatFailsLeavesNothingBehind) {
    const Error stop{ErrorCode::aborted, "stop"};
    EXPECT_TRUE(m_store->set("a", 1).hasValue());
    const Result<Ok> failed = m_store->runAtomically([&]() -> Result<Ok> {
        EXPECT_TRUE(m_store->set("a", 2).hasValue());
        EXPECT_TRUE(m_store->runAtomically([&] { return m_store->set("b", 3); }).hasValue());
        return Unexpected{stop};
    });
    ASSERT_FALSE(failed.hasValue());
    EXPECT_EQ(failed.error(), stop) << "the change's own error is the answer";
    EXPECT_EQ(m_store->get("a"), 1);
    EXPECT_TRUE(m_store->get("b").is_null());

    EXPECT_THROW((void)m_store->runAtomically([&]() -> Result<Ok> {
        EXPECT_TRUE(m_store->set("a", 2).hasValue());
        throw std::runtime_error("a bug");
    }),
                 std::runtime_error);
    EXPECT_EQ(m_store->get("a"), 1) << "a change that throws is undone too";

    const Result<Ok> committed = m_store->runAtomically([&]() -> Result<Ok> {
        // TRY leaves the callback early with the error if the write fails.
        TRY(m_store->set("a", 2));
        TRY(m_store->runAtomically([&] { return m_store->set("b", 3); }));
        const Result<Ok> nested = m_store->runAtomically([&]() -> Result<Ok> {
            EXPECT_TRUE(m_store->set("c", 4).hasValue());
            return Unexpected{stop};
        });
        EXPECT_FALSE(nested.hasValue());
        return Ok{};
    });
    EXPECT_TRUE(committed.hasValue());
    EXPECT_EQ(m_store->get("a"), 2);
    EXPECT_EQ(m_store->get("b"), 3);
    EXPECT_TRUE(m_store->get("c").is_null()) << "a nested change that failed is undone by itself";
}

// 400 days with 40-character notes pass 16 KiB, as checked below. The test checks that a
// remembered decoded copy never outlives its row: getForUpdate hands out a copy while a shared
// holder exists, and an unused getForUpdate leaves the value readable. Rows changed by another
// connection, rolled back, refused by a trigger or deleted all show on the next get.
TEST_F(LocalStoreTest, ALargeValueIsAlwaysReadAsItIsStoredNow) {
    // Large enough for the store to remember its decoding.
    const auto logOf = [](const char* minutes) {
        Json log = Json::object();
        for (int day = 1; day <= 400; ++day)
            log["day " + std::to_string(day)] = {{"minutes", *parseJson(minutes)},
                                                 {"note", std::string(40, 'x')}};
        return log;
    };
    const Json first = logOf("60");
    const Json second = logOf("90");
    ASSERT_GT(toJsonText(first).size(), 16u * 1024);
    auto other = std::move(sql::Database::open(m_folder.file())).value();

    EXPECT_TRUE(m_store->set("work_log", first).hasValue());
    EXPECT_EQ(m_store->get("work_log"), first);
    {
        // `held` keeps the shared decoded value alive for the whole block.
        const auto held = m_store->getShared("work_log");
        Json changed = m_store->getForUpdate("work_log");
        EXPECT_EQ(changed, first);
        changed["extra"] = 1;
        EXPECT_EQ(*held, first) << "a value someone still holds is copied, not taken";
    }
    Json taken = m_store->getForUpdate("work_log");
    EXPECT_EQ(taken, first);
    EXPECT_EQ(m_store->get("work_log"), first) << "taken for an update that never came";
    // Writes `second`'s text straight into the row through the other connection, without the store
    // knowing.
    auto update = std::move(other->prepare("UPDATE entries SET value = ?1 WHERE key = 'work_log'")).value();
    update.bindText(1, toJsonText(second));
    ASSERT_TRUE(update.run().hasValue());
    EXPECT_EQ(m_store->get("work_log"), second) << "written by another connection";

    EXPECT_FALSE(m_store
                     ->runAtomically([&]() -> Result<Ok> {
                         TRY(m_store->set("work_log", first));
                         return failure(ErrorCode::aborted, "stop");
                     })
                     .hasValue());
    EXPECT_EQ(m_store->get("work_log"), second) << "a rolled-back write";

    ASSERT_TRUE(
        other
            ->execute("CREATE TRIGGER refuse BEFORE UPDATE ON entries BEGIN SELECT RAISE(ABORT, 'full'); END")
            .hasValue());
    const Result<Ok> refused = m_store->set("work_log", first);
    ASSERT_FALSE(refused.hasValue());
    // A trigger's abort reaches the caller as failedPrecondition carrying the trigger's message.
    EXPECT_EQ(refused.error(), (Error{ErrorCode::failedPrecondition, "full"}));
    EXPECT_EQ(m_store->get("work_log"), second) << "a failed write";

    ASSERT_TRUE(other->execute("DROP TRIGGER refuse; DELETE FROM entries WHERE key = 'work_log'").hasValue());
    EXPECT_TRUE(m_store->get("work_log").is_null()) << "removed by another connection";
}

// Each storage key constant must equal the literal key the other tests write by name.
TEST(StorageKeys, NamesOfTheStoredRecords) {
    const std::pair<std::string_view, std::string_view> names[] = {
        {storageKeys.salaryParams, "salary_params"}, {storageKeys.workLog, "work_log"},
        {storageKeys.fishingState, "fishing_state"}, {storageKeys.themeMode, "theme_mode"},
        {storageKeys.wishlist, "wishlist"},
    };
    for (const auto& [key, name] : names) EXPECT_EQ(key, name);
}

// The file sits two folders below the temp folder, so opening creates both; the created folder
// must be 0700 and the file 0600.
TEST(LocalStoreFile, NewFolderAndFileAreTheOwnersOnly) {
    testing::TempFolder folder;
    const auto file = folder.path() / "data" / "wagetick" / "wagetick.db";
    auto store = openStore(file);
    EXPECT_TRUE(store->set("wagetick_token", "secret").hasValue());
    struct stat info {};
    ASSERT_EQ(::stat(file.parent_path().c_str(), &info), 0);
    // Masking with 0777 keeps only the permission bits of st_mode.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// A file that is not SQLite is refused with dataLoss and a message, and its size is unchanged
// afterwards.
TEST(LocalStoreFile, AFileThatIsNoDatabaseIsRefusedAndKept) {
    testing::TempFolder folder;
    const std::string content = "this is not a database, but it is the user's file";
    {
        FILE* f = std::fopen(folder.file().c_str(), "w");
        std::fputs(content.c_str(), f);
        std::fclose(f);
    }
    auto store = LocalStore::open(folder.file());
    ASSERT_FALSE(store.hasValue());
    EXPECT_EQ(store.error().code, ErrorCode::dataLoss);
    EXPECT_FALSE(store.error().message.empty());
    EXPECT_EQ(std::filesystem::file_size(folder.file()), content.size());
}

// An absolute XDG data folder is used as given, an empty or relative one falls back to
// HOME/.local/share, and without an absolute HOME there is no path.
TEST(DatabasePath, FollowsTheXdgDataFolder) {
    const struct {
        const char* xdg;
        const char* home;
        const char* path; // nullptr: none
    } cases[] = {
        {"/data", "/home/u", "/data/wagetick/wagetick.db"},
        {"", "/home/u", "/home/u/.local/share/wagetick/wagetick.db"},
        {"relative/data", "/home/u", "/home/u/.local/share/wagetick/wagetick.db"},
        {"", "", nullptr},
        {"", "relative", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.xdg) + " | " + c.home);
        const auto path = databasePathFor(c.xdg, c.home);
        if (c.path) {
            ASSERT_TRUE(path.has_value());
            EXPECT_EQ(path->string(), c.path);
        } else {
            EXPECT_FALSE(path.has_value());
        }
    }
}

} // namespace
} // namespace wt
