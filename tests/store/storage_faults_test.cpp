/*
 * Tests how LocalStore behaves when its file cannot be written, when the database is full, when
 * another connection holds the write lock, or when the file is damaged. Each test first stores the
 * one-day work log in kept. It then provokes the fault and checks the exact error code and message
 * a write answers, and what reads still return. The read-only case needs a second process: probe()
 * runs open, set, remove and get and reports them as name=value lines, probeWithoutWriteAccess()
 * runs probe() in a forked child and pipes the text back, and linesOf() turns that text into a map
 * the test can index.
 */
#include "store/local_store.hpp"

#include "sql/database.hpp"
#include "tests/support/temp_folder.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <sstream>

namespace wt {
namespace {

const Json kept = *parseJson(R"({"2026-03-02":{"minutes":480,"updatedAt":1}})");

std::unique_ptr<LocalStore> openStore(const std::filesystem::path& file,
                                      const sql::DatabaseOptions& options = {}) {
    auto store = LocalStore::open(file, options);
    // The message is shown only when the open failed, and the test goes on rather than stopping
    // here.
    EXPECT_TRUE(store.hasValue()) << (store ? "" : store.error().message);
    return std::move(store).value();
}

// The code and message of the error that `write` answers, or "(no error)".
template <typename Write> std::string refusalOf(Write&& write) {
    const Result<Ok> written = write();
    if (written) return "(no error)";
    // The text is the code's name, one space, then the message, e.g. "PERMISSION_DENIED attempt to
    // write a readonly database", and the tests compare it whole.
    return std::string(errorCodeName(written.error().code)) + " " + written.error().message;
}

// Reports, one "name=value" line each, what a process sees when it opens the store and writes.
std::string probe(const std::filesystem::path& file) {
    std::ostringstream report;
    auto store = LocalStore::open(file);
    // A failed open yields only an "open" line, so a later report.at("set") in the test throws
    // instead of comparing.
    if (!store) return "open=" + store.error().message + "\n";
    report << "open=ok\n";
    report << "set=" << refusalOf([&] { return (*store)->set("work_log", Json::object()); }) << "\n";
    report << "remove=" << refusalOf([&] { return (*store)->remove("work_log"); }) << "\n";
    // The get runs after the refused writes, so it shows whether they left the stored value in
    // place.
    report << "get=" << toJsonText((*store)->get("work_log")) << "\n";
    return report.str();
}

std::map<std::string, std::string> linesOf(const std::string& report) {
    std::map<std::string, std::string> lines;
    std::istringstream in(report);
    for (std::string line; std::getline(in, line);) {
        const auto eq = line.find('=');
        // The split is at the first '=', so a value may itself contain '='. A line with no '='
        // gives npos, and npos + 1 wraps to 0, so key and value are both the whole line.
        lines[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return lines;
}

// Runs probe() in a child process that may not write the file. File permissions do not bind the
// superuser, so a child of root first becomes the unprivileged user "nobody".
std::string probeWithoutWriteAccess(const std::filesystem::path& file) {
    int channel[2];
    if (::pipe(channel) != 0) return "pipe failed";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        // Exit status 2 marks a failed privilege drop and 3 a short write to the pipe; the
        // parent's status check turns either into a test failure. _exit skips exit handlers and
        // static destructors in the forked copy of the test runner.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        const std::string report = probe(file);
        const bool written =
            ::write(channel[1], report.data(), report.size()) == static_cast<ssize_t>(report.size());
        ::_exit(written ? 0 : 3);
    }
    ::close(channel[1]);
    // The parent closes its write end before reading, so read() returns 0 once the child has
    // exited. Reading stops at end of file or on an error.
    std::string report;
    char buffer[512];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, static_cast<std::size_t>(n));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    return report;
}

TEST(StorageFaults, AReadOnlyFileReadsButRefusesEveryWrite) {
    testing::TempFolder folder;
    EXPECT_TRUE(openStore(folder.file())->set("work_log", kept).hasValue());
    // At 0444 the file stays readable by the unprivileged child, but nobody bound by permissions
    // can write it.
    ASSERT_EQ(::chmod(folder.file().c_str(), 0444), 0);
    ASSERT_EQ(::chmod(folder.path().c_str(), 0777), 0); // the reader's shared-memory file goes here

    const auto report = linesOf(probeWithoutWriteAccess(folder.file()));
    EXPECT_EQ(report.at("open"), "ok");
    EXPECT_EQ(report.at("set"), "PERMISSION_DENIED attempt to write a readonly database");
    EXPECT_EQ(report.at("remove"), "PERMISSION_DENIED attempt to write a readonly database");
    EXPECT_EQ(report.at("get"), toJsonText(kept));

    // Giving the owner write access back and reopening checks that the refused writes left both
    // the value and the file intact.
    ASSERT_EQ(::chmod(folder.file().c_str(), 0600), 0);
    auto store = openStore(folder.file());
    EXPECT_EQ(store->get("work_log"), kept);
    EXPECT_EQ(store->integrityCheck(), "ok");
}

TEST(StorageFaults, AFullDatabaseRefusesAndKeepsThePreviousValue) {
    testing::TempFolder folder;
    sql::DatabaseOptions capped;
    // Sixteen 4096-byte pages make the 64 KiB cap. kept and a short theme string fit, but a
    // 200,000-character string cannot.
    capped.maxPageCount = 16; // 64 KiB
    auto store = openStore(folder.file(), capped);
    EXPECT_TRUE(store->set("work_log", kept).hasValue());
    EXPECT_TRUE(store->set("theme_mode", "dark").hasValue());

    const Json tooLarge = std::string(200'000, 'x');
    // Both the replacement and the new key are refused. The reads below show the old work_log
    // kept, wishlist never created (null) and theme_mode untouched.
    EXPECT_EQ(refusalOf([&] { return store->set("work_log", tooLarge); }),
              "RESOURCE_EXHAUSTED database or disk is full");
    EXPECT_EQ(refusalOf([&] { return store->set("wishlist", tooLarge); }),
              "RESOURCE_EXHAUSTED database or disk is full");
    EXPECT_EQ(store->get("work_log"), kept);
    EXPECT_TRUE(store->get("wishlist").is_null());
    EXPECT_EQ(store->get("theme_mode"), "dark");

    EXPECT_TRUE(store->set("work_log", Json::object()).hasValue());
    EXPECT_EQ(store->get("work_log"), Json::object()) << "a write that fits still succeeds";
    EXPECT_EQ(store->integrityCheck(), "ok");
}

TEST(StorageFaults, ALockedDatabaseRefusesAfterTheBusyTimeout) {
    testing::TempFolder folder;
    sql::DatabaseOptions impatient;
    impatient.busyTimeout = std::chrono::milliseconds(20);
    auto store = openStore(folder.file(), impatient);
    EXPECT_TRUE(store->set("work_log", kept).hasValue());

    auto other = std::move(sql::Database::open(folder.file())).value();
    // BEGIN IMMEDIATE takes the write lock on the second connection at once. store's write
    // therefore waits the 20 ms busy timeout and then answers UNAVAILABLE.
    ASSERT_TRUE(other->execute("BEGIN IMMEDIATE").hasValue());
    EXPECT_EQ(refusalOf([&] { return store->set("work_log", Json::object()); }),
              "UNAVAILABLE database is locked");
    EXPECT_EQ(store->get("work_log"), kept) << "a reader is not blocked by the writer";
    // After the rollback the value is still kept, since the refused write never committed.
    ASSERT_TRUE(other->execute("ROLLBACK").hasValue());
    EXPECT_EQ(store->get("work_log"), kept);
}

TEST(StorageFaults, ADamagedFileAnswersNullToReadsAndRefusesWrites) {
    testing::TempFolder folder;
    EXPECT_TRUE(openStore(folder.file())->set("work_log", kept).hasValue());
    {
        // Page 2 holds the table of values; scribble over it.
        FILE* f = std::fopen(folder.file().c_str(), "r+b");
        ASSERT_NE(f, nullptr);
        // Offset 4096 is where the second 4096-byte page begins. Filling only that page with 0xff
        // bytes leaves the first page as it was, and the file still opens below.
        std::fseek(f, 4096, SEEK_SET);
        const std::string garbage(4096, '\xff');
        std::fwrite(garbage.data(), 1, garbage.size(), f);
        std::fclose(f);
    }
    auto store = openStore(folder.file());
    // Reads answer null and getRaw answers no value rather than an error. A write reports
    // DATA_LOSS, and integrityCheck reports something other than "ok".
    EXPECT_TRUE(store->get("work_log").is_null());
    EXPECT_FALSE(store->getRaw("work_log").has_value());
    EXPECT_EQ(refusalOf([&] { return store->set("work_log", Json::object()); }),
              "DATA_LOSS database disk image is malformed");
    EXPECT_NE(store->integrityCheck(), "ok");
}

} // namespace
} // namespace wt
