// The sync's handling of the service's answers, driven by a scripted transport.

#include "account/cloud_sync.hpp"

#include "store/app_state.hpp"
#include "store/local_store.hpp"
#include "store/storage_keys.hpp"
#include "tests/account/run_coroutine.hpp"
#include "tests/account/scripted_transport.hpp"
#include "tests/support/temp_folder.hpp"

#include <gtest/gtest.h>

namespace wt {
namespace {

using testing::ScriptedAnswer;
using Kind = ScriptedAnswer::Kind;

class CloudSyncTest : public ::testing::Test {
  protected:
    // The sync is attached to the state and a token is stored for the client. Data owner "42" is
    // the owner whose outbox outbox() reads and whose per-owner keys the tests check.
    CloudSyncTest() {
        m_sync.attach(m_state);
        m_tokens.storeToken("t");
        EXPECT_TRUE(m_store->set(storageKeys.dataOwner, "42"));
    }
    template <typename T> T run(boost::asio::awaitable<T> task) {
        return testing::runToEnd(m_io, std::move(task));
    }
    void run(boost::asio::awaitable<void> task) { testing::runToEnd(m_io, std::move(task)); }
    std::vector<OutboxEntry> outbox() const { return SyncOutbox(*m_store, m_clock, "42").entries(); }

    testing::TempFolder m_folder;
    boost::asio::io_context m_io;
    PinnedClock m_clock{localInstant({2026, 3, 4}, 10, 0)};
    std::unique_ptr<LocalStore> m_store = std::move(LocalStore::open(m_folder.file())).value();
    TokenStore m_tokens{*m_store};
    // A raw pointer is kept so that tests can set its script; ownership passes to the client on
    // the next line.
    testing::ScriptedTransport* m_transport = new testing::ScriptedTransport;
    ServiceClient m_client{m_io.get_executor(), std::unique_ptr<ServiceTransport>(m_transport), m_tokens};
    CloudSync m_sync{m_io.get_executor(), *m_store, m_clock, m_client};
    AppState m_state{*m_store, m_clock, m_sync};
};

TEST_F(CloudSyncTest, ANewerCopyIsAdoptedAndPublished) {
    m_transport->script = {
        {Kind::answer, 200,
         R"({"code":"OK","applied":false,"revision":9,"modifiedAt":5000,"data":{"minutes":300,"billing":null}})"}};
    ASSERT_TRUE(m_state.applyWorkLog({2026, 3, 3}, 100));
    run(m_sync.flushOutbox());
    EXPECT_TRUE(outbox().empty());
    // The refused day is replaced by the service's copy, and its revision and modification time
    // are stored with it.
    EXPECT_EQ(m_state.workLog().at("2026-03-03").minutes, 300);
    const Json stored = m_store->get(storageKeys.workLog)["2026-03-03"];
    EXPECT_EQ(stored["revision"], 9);
    EXPECT_EQ(stored["modifiedAt"], 5000);
    EXPECT_EQ(m_sync.syncStatus().get(), syncedStatus);
}

TEST_F(CloudSyncTest, AChangeMadeWhileTheAnswerWasAwaitedStaysQueuedOnTheNewBase) {
    m_transport->script = {
        {Kind::answer, 200,
         R"({"code":"OK","applied":false,"revision":9,"modifiedAt":5000,"data":{"minutes":300,"billing":null}})",
         [this] {
             m_clock.advance(1000);
             ASSERT_TRUE(m_state.applyWorkLog({2026, 3, 3}, 150));
         }},
        {Kind::fail}};
    ASSERT_TRUE(m_state.applyWorkLog({2026, 3, 3}, 100));
    run(m_sync.flushOutbox());
    EXPECT_EQ(m_state.workLog().at("2026-03-03").minutes, 150);
    const auto pending = outbox();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].payload["minutes"], 150);
    // The queued edit keeps its own 150 minutes but is now based on revision 9, the copy just
    // adopted.
    EXPECT_EQ(pending[0].payload["baseRevision"], 9);
}

TEST_F(CloudSyncTest, DaysTakenInAPassKeepTheServicesStampsAndAnEditMeanwhileIsBasedOnThem) {
    ASSERT_TRUE(m_state.applyWorkLog({2026, 3, 2}, 10));
    ASSERT_TRUE(m_state.applyWorkLog({2026, 3, 3}, 20));
    // The conflict list for owner 42 holds one day that this pass writes (the 2nd) and one it
    // never touches (27 February).
    ASSERT_TRUE(m_store->set("work_conflicts:42", Json::array({"2026-03-02", "2026-02-27"})));
    // This is the time of the edit that the second answer's hook makes.
    const double editedAt = static_cast<double>(m_clock.nowMs()) + 1000;
    m_transport->script = {
        {Kind::answer, 200, R"({"code":"OK","applied":true,"revision":7,"modifiedAt":6000})"},
        {Kind::answer, 200, R"({"code":"OK","applied":true,"revision":8,"modifiedAt":6001})",
         [this] {
             // The 2nd was taken a moment ago; the user changes it again before the pass ends.
             m_clock.advance(1000);
             ASSERT_TRUE(m_state.applyWorkLog({2026, 3, 2}, 15));
         }},
        {Kind::fail}};
    run(m_sync.flushOutbox());

    const Json log = m_store->get(storageKeys.workLog);
    EXPECT_EQ(log["2026-03-02"]["revision"], 7);
    // The 2nd takes revision 7 from the service but keeps its own later modification time, because
    // it was edited after the answer.
    EXPECT_EQ(log["2026-03-02"]["modifiedAt"], editedAt) << "the newer change keeps its own time";
    EXPECT_EQ(log["2026-03-02"]["minutes"], 15);
    EXPECT_EQ(log["2026-03-03"]["revision"], 8);
    EXPECT_EQ(log["2026-03-03"]["modifiedAt"], 6001);
    // The written day leaves the conflict list, and the untouched one stays.
    EXPECT_EQ(m_store->get("work_conflicts:42"), Json::array({"2026-02-27"}));
    const auto pending = outbox();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].payload["minutes"], 15);
    // The re-queued 2nd is based on the revision 7 that the service just gave it.
    EXPECT_EQ(pending[0].payload["baseRevision"], 7) << "based on the revision the service just gave";
}

TEST_F(CloudSyncTest, SettingsRefusedWithoutACopyFallBackToTheDefaults) {
    SalaryParams params;
    params.monthlySalary = 8000;
    // Refused with no copy of the data: the stored settings are cleared, the state falls back to
    // the defaults, and revision 3 is recorded for owner 42.
    m_transport->script = {{Kind::answer, 200, R"({"code":"OK","applied":false,"revision":3})"}};
    ASSERT_TRUE(m_state.applyParams(params));
    run(m_sync.flushOutbox());
    EXPECT_TRUE(m_store->get(storageKeys.salaryParams).is_null());
    EXPECT_EQ(m_state.params().get().monthlySalary, SalaryParams{}.monthlySalary);
    EXPECT_EQ(m_store->get("settings_revision:42"), 3);
}

TEST_F(CloudSyncTest, AFailedWriteStaysQueuedInOrder) {
    // The first write succeeds and the second gets a 500; the failed day and each day after it
    // stay queued in their original order.
    m_transport->script = {{Kind::answer, 200, R"({"code":"OK","revision":1})"}, {Kind::answer, 500, ""}};
    ASSERT_TRUE(m_state.applyWorkLog({2026, 3, 2}, 10));
    ASSERT_TRUE(m_state.applyWorkLog({2026, 3, 3}, 20));
    ASSERT_TRUE(m_state.applyWorkLog({2026, 3, 4}, 30));
    run(m_sync.flushOutbox());
    const auto pending = outbox();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].key, "work:2026-03-03");
    EXPECT_EQ(pending[1].key, "work:2026-03-04");
    EXPECT_EQ(m_sync.syncStatus().get(), pendingStatus);
}

} // namespace
} // namespace wt
