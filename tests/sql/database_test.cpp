/*
 * Exercises the SQLite Database wrapper through its public calls, each test on its own file in a
 * TempFolder. The tests cover schema migration by ordered steps, read-only opening, bound values
 * of every kind, transactions that roll back when they leave scope, copying to a new file, and a
 * per-call statement timeout. openDatabase and countRows keep the checks short. countRows expects
 * a table named t.
 */
#include "sql/database.hpp"

#include "sql/transaction.hpp"
#include "tests/support/temp_folder.hpp"

#include <gtest/gtest.h>

#include <array>

namespace wt::sql {
namespace {

std::unique_ptr<Database> openDatabase(const std::filesystem::path& file) {
    auto db = Database::open(file);
    // EXPECT rather than ASSERT, because gtest's ASSERT only works in functions that return void.
    EXPECT_TRUE(db.hasValue()) << (db ? "" : db.error().message);
    return std::move(db).value();
}

std::int64_t countRows(Database& db) {
    auto count = db.prepare("SELECT count(*) FROM t");
    EXPECT_TRUE(count.hasValue());
    // count(*) always yields exactly one row, so a single step reads it.
    EXPECT_TRUE(*count->step());
    return count->columnInt64(0);
}

TEST(SqlDatabase, MigratesStepByStepAndRefusesANewerSchema) {
    testing::TempFolder folder;
    const std::array<std::string_view, 2> steps = {"CREATE TABLE t (v TEXT);",
                                                   "ALTER TABLE t ADD COLUMN w INTEGER;"};
    {
        auto db = openDatabase(folder.file());
        EXPECT_EQ(*db->schemaVersion(), 0);
        // The version counts applied steps: after the first step alone it moves from 0 to 1.
        ASSERT_TRUE(db->migrate(std::span(steps).first(1)).hasValue());
        EXPECT_EQ(*db->schemaVersion(), 1);
        // Only the second step runs here. Running the first step again would fail, because t
        // already exists.
        ASSERT_TRUE(db->migrate(steps).hasValue());
        ASSERT_TRUE(db->migrate(steps).hasValue()) << "a current schema is left alone";
        EXPECT_EQ(*db->schemaVersion(), 2);
    }
    auto db = openDatabase(folder.file());
    // The stored version 2 is past this one-step list, so the older schema list is refused and
    // nothing changes.
    auto refused = db->migrate(std::span(steps).first(1));
    ASSERT_FALSE(refused.hasValue());
    EXPECT_EQ(refused.error().code, ErrorCode::failedPrecondition);
    EXPECT_EQ(*db->schemaVersion(), 2);
}

TEST(SqlDatabase, AFailedMigrationStepKeepsThePreviousVersion) {
    testing::TempFolder folder;
    auto db = openDatabase(folder.file());
    const std::array<std::string_view, 2> steps = {"CREATE TABLE t (v TEXT);", "CREATE TABLE t (v TEXT);"};
    // The second step repeats the first and fails. Because the version stays at 1, each step is
    // kept on its own once it succeeds.
    auto failed = db->migrate(steps);
    ASSERT_FALSE(failed.hasValue());
    EXPECT_NE(failed.error().message.find("already exists"), std::string::npos) << failed.error().message;
    EXPECT_EQ(*db->schemaVersion(), 1);
}

TEST(SqlDatabase, AReaderCreatesNothingWritesNothingAndSeesAnotherConnectionsCommits) {
    testing::TempFolder folder;
    DatabaseOptions readOnly;
    readOnly.access = Access::readOnly;
    // Opening a missing file read-only fails with notFound and leaves no file behind.
    auto missing = Database::open(folder.file(), readOnly);
    ASSERT_FALSE(missing.hasValue());
    EXPECT_EQ(missing.error().code, ErrorCode::notFound);
    EXPECT_FALSE(std::filesystem::exists(folder.file()));

    auto writer = openDatabase(folder.file());
    ASSERT_TRUE(writer->execute("CREATE TABLE t (v TEXT); INSERT INTO t VALUES ('a');").hasValue());
    auto reader = std::move(Database::open(folder.file(), readOnly)).value();
    EXPECT_EQ(countRows(*reader), 1);
    EXPECT_FALSE(reader->execute("INSERT INTO t VALUES ('b')").hasValue());
    {
        // A statement holds its read transaction until it ends, so it ends before the next commit.
        auto mode = std::move(reader->prepare("PRAGMA journal_mode")).value();
        ASSERT_TRUE(*mode.step());
        // The reader sees the "wal" mode that the writing connection set on the file.
        EXPECT_EQ(mode.columnText(0), "wal") << "the writer's journal mode stays";
    }

    // dataVersion changes only when another connection commits, so two reads with no commit in
    // between are equal.
    const auto before = *reader->dataVersion();
    EXPECT_EQ(*reader->dataVersion(), before) << "nothing committed meanwhile";
    ASSERT_TRUE(writer->execute("INSERT INTO t VALUES ('c')").hasValue());
    EXPECT_NE(*reader->dataVersion(), before);
    EXPECT_EQ(countRows(*reader), 2);
}

TEST(SqlDatabase, BoundValuesAreNeverReadAsSql) {
    testing::TempFolder folder;
    auto db = openDatabase(folder.file());
    ASSERT_TRUE(db->execute("CREATE TABLE t (v TEXT)").hasValue());
    auto insert = db->prepare("INSERT INTO t (v) VALUES (?1)");
    ASSERT_TRUE(insert.hasValue());
    // The quote and the DROP are stored as plain text. The SELECT below finds t and the exact
    // string, so the table survived.
    insert->bindText(1, "x'); DROP TABLE t; --");
    ASSERT_TRUE(insert->run().hasValue());
    auto read = db->prepare("SELECT v FROM t");
    ASSERT_TRUE(read.hasValue());
    ASSERT_TRUE(*read->step());
    EXPECT_EQ(read->columnText(0), "x'); DROP TABLE t; --");
}

TEST(SqlDatabase, ATransactionRollsBackUnlessCommitted) {
    testing::TempFolder folder;
    auto db = openDatabase(folder.file());
    ASSERT_TRUE(db->execute("CREATE TABLE t (v TEXT)").hasValue());
    {
        // Leaving the block without commit() rolls back the insert.
        Transaction transaction(*db);
        ASSERT_TRUE(transaction.begin().hasValue());
        ASSERT_TRUE(db->execute("INSERT INTO t VALUES ('dropped')").hasValue());
    }
    EXPECT_EQ(countRows(*db), 0);
    {
        Transaction transaction(*db);
        ASSERT_TRUE(transaction.begin().hasValue());
        ASSERT_TRUE(db->execute("INSERT INTO t VALUES ('kept')").hasValue());
        ASSERT_TRUE(transaction.commit().hasValue());
    }
    EXPECT_EQ(countRows(*db), 1);
}

TEST(SqlDatabase, KeepsDoublesBlobsAndNullsAsBound) {
    testing::TempFolder folder;
    auto db = openDatabase(folder.file());
    ASSERT_TRUE(db->execute("CREATE TABLE t (id INTEGER PRIMARY KEY, d REAL, b BLOB, n TEXT)").hasValue());
    // The explicit length 8 keeps the embedded \0 and the bytes after it.
    const std::string bytes("\x89PNG\0\r\n\xff", 8);
    auto insert = db->prepare("INSERT INTO t (d, b, n) VALUES (?1, ?2, ?3)");
    ASSERT_TRUE(insert.hasValue());
    insert->bindDouble(1, 0.1 + 0.2);
    insert->bindBlob(2, bytes);
    insert->bindNull(3);
    ASSERT_TRUE(insert->run().hasValue());
    // changes() and lastInsertRowId() are read right after run(), before any other statement can
    // alter them.
    EXPECT_EQ(db->changes(), 1);
    const auto id = db->lastInsertRowId();

    auto read = db->prepare("SELECT d, b, n, typeof(b) FROM t WHERE id = ?1");
    ASSERT_TRUE(read.hasValue());
    read->bindInt64(1, id);
    ASSERT_TRUE(*read->step());
    // Exact equality shows the double survives storage bit for bit, with no rounding through text.
    EXPECT_EQ(read->columnDouble(0), 0.1 + 0.2);
    EXPECT_EQ(read->columnBlob(1), bytes);
    EXPECT_TRUE(read->columnIsNull(2));
    EXPECT_FALSE(read->columnIsNull(1));
    // typeof shows the value was stored as a blob, not as text.
    EXPECT_EQ(read->columnText(3), "blob");
}

TEST(SqlDatabase, CopiesItselfToANewFileAndNeverOverAnExistingOne) {
    testing::TempFolder folder;
    auto db = openDatabase(folder.file());
    ASSERT_TRUE(db->execute("CREATE TABLE t (v TEXT); INSERT INTO t VALUES ('a'), ('b');").hasValue());
    ASSERT_TRUE(db->copyTo(folder.file("copy.db")).hasValue());
    EXPECT_EQ(countRows(*openDatabase(folder.file("copy.db"))), 2);

    ASSERT_TRUE(db->execute("INSERT INTO t VALUES ('c')").hasValue());
    // The source now has 3 rows, yet the existing copy keeps its 2. copyTo never overwrites an
    // existing file.
    auto refused = db->copyTo(folder.file("copy.db"));
    ASSERT_FALSE(refused.hasValue());
    EXPECT_EQ(refused.error().code, ErrorCode::failedPrecondition);
    EXPECT_EQ(countRows(*openDatabase(folder.file("copy.db"))), 2) << "the earlier copy is left as it was";

    // A target in a missing folder fails and leaves no file.
    auto unwritable = db->copyTo(folder.file("missing-folder/copy.db"));
    ASSERT_FALSE(unwritable.hasValue());
    EXPECT_FALSE(std::filesystem::exists(folder.file("missing-folder/copy.db")));
}

TEST(SqlDatabase, AStatementThatRunsPastItsTimeIsInterrupted) {
    testing::TempFolder folder;
    DatabaseOptions options;
    options.statementTimeout = std::chrono::milliseconds(100);
    auto db = std::move(Database::open(folder.file(), options)).value();
    // A recursive CTE with no stop condition never finishes, so only the 100 ms timeout can end
    // it.
    const std::string_view endless =
        "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) FROM c";

    auto stepped = db->prepare(endless)->step();
    ASSERT_FALSE(stepped.hasValue());
    EXPECT_EQ(stepped.error().code, ErrorCode::deadlineExceeded);
    // execute() is held to the same limit as a stepped statement.
    auto executed = db->execute(endless);
    ASSERT_FALSE(executed.hasValue());
    EXPECT_EQ(executed.error().code, ErrorCode::deadlineExceeded);

    // A fresh call succeeding shows that the time limit starts again with each call.
    ASSERT_TRUE(db->execute("CREATE TABLE t (v TEXT)").hasValue()) << "the next call gets its own time";
    EXPECT_EQ(countRows(*db), 0);
}

} // namespace
} // namespace wt::sql
