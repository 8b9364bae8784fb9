// The client, the session and the sync against the real wagetick-service on loopback.

#include "account/data_export.hpp"
#include "engine/date_key.hpp"
#include "store/account_archives.hpp"
#include "store/storage_keys.hpp"
#include "tests/account/device.hpp"
#include "tests/service/service_process.hpp"
#include "tests/support/temp_folder.hpp"

#include <gtest/gtest.h>

#include <map>

namespace wt {
namespace {

using service::testing::ServiceProcess;
using testing::Device;

// The pinned start time each device uses unless it is given another: 10:30 local time on 4 March
// 2026.
const std::int64_t march4 = localInstant({2026, 3, 4}, 10, 30);
constexpr std::int64_t minute = 60 * 1000;

class AccountServiceTest : public ::testing::Test {
  protected:
    // The default listen address with port 0 lets the system pick a free port. The database file
    // lives in this fixture's folder, so a service started again on the same port reopens the same
    // accounts and data.
    std::vector<std::string> serviceArgs(const std::string& listen = "127.0.0.1:0") const {
        return {"--sms",
                "console",
                "--sms-resend-seconds",
                "0",
                "--backup-dir",
                "off",
                "--database",
                "sqlite:" + m_serviceFolder.file("service.sqlite3").string(),
                "--listen",
                listen};
    }
    // Each device has its own folder, store and clock, but shares the fixture's io_context and the
    // current service origin.
    std::unique_ptr<Device> device(std::int64_t nowMs = march4) {
        return std::make_unique<Device>(m_io, m_service->origin(), nowMs);
    }
    // -1 marks a day absent from the stored work log, so a missing day is told apart from one with
    // 0 minutes.
    static double minutesOf(const Device& d, const std::string& date) {
        const Json log = d.store->get(storageKeys.workLog);
        return log.contains(date) ? log[date]["minutes"].get<double>() : -1;
    }

    // The folder is declared before m_service because members are built in declaration order, and
    // serviceArgs names a file inside it.
    testing::TempFolder m_serviceFolder;
    boost::asio::io_context m_io;
    std::unique_ptr<ServiceProcess> m_service = std::make_unique<ServiceProcess>(serviceArgs());
};

TEST_F(AccountServiceTest, SignInMakesTheAccountOwnerAndPushesChanges) {
    auto a = device();
    a->signIn("13800000001");
    EXPECT_EQ(a->session.view().get().userLabel, "已登录");
    // Signing in sets a data owner for the store, and later writes are queued under that owner.
    const std::string owner = currentOwner(*a->store);
    EXPECT_FALSE(owner.empty());

    SalaryParams params = a->state.params().get();
    params.monthlySalary = 12345;
    ASSERT_TRUE(a->state.applyParams(params));
    a->run(a->sync.flushOutbox());
    // After the flush the owner's outbox is empty and the status reads synced.
    EXPECT_EQ(a->pending(), 0u);
    EXPECT_EQ(a->sync.syncStatus().get(), syncedStatus);

    auto b = device();
    // The second device receives the salary while it signs in, with no separate flush or check.
    b->signIn("13800000001");
    EXPECT_EQ(b->state.params().get().monthlySalary, 12345);
}

TEST_F(AccountServiceTest, TwoDevicesConvergeOnTheNewerChange) {
    auto a = device();
    auto b = device();
    a->signIn("13800000002");
    b->signIn("13800000002");

    // b changes the day later than a, but a's write reaches the service last: the service keeps
    // b's copy and a adopts it.
    b->clock.advance(5 * minute);
    // b's clock runs 5 minutes ahead of a's, so b's change carries the later modification time
    // even though it is sent first.
    ASSERT_TRUE(b->state.applyWorkLog({2026, 3, 3}, 200));
    b->run(b->sync.flushOutbox());
    ASSERT_TRUE(a->state.applyWorkLog({2026, 3, 3}, 100));
    a->run(a->sync.flushOutbox());
    // a sent 100, but its flush adopts the service's copy of b's newer 200, both in the store and
    // in the state.
    EXPECT_EQ(minutesOf(*a, "2026-03-03"), 200);
    EXPECT_EQ(a->state.workLog().at("2026-03-03").minutes, 200);

    // Settings: a's later change wins on both after b's next check.
    a->clock.advance(10 * minute);
    SalaryParams params = a->state.params().get();
    params.monthlySalary = 9000;
    ASSERT_TRUE(a->state.applyParams(params));
    a->run(a->sync.flushOutbox());
    // b picks up a's newer settings through a session check, not through a flush of its own.
    b->run(b->session.checkSession());
    EXPECT_EQ(b->state.params().get().monthlySalary, 9000);
    EXPECT_EQ(minutesOf(*b, "2026-03-03"), 200);
    // Neither device is left with anything queued.
    EXPECT_EQ(a->pending() + b->pending(), 0u);
}

TEST_F(AccountServiceTest, AWeekOfflineIsFlushedWhenTheServiceReturns) {
    auto a = device();
    a->signIn("13800000003");
    // The port is kept so that the service can come back at the origin the device already uses.
    const unsigned short port = m_service->port();
    m_service->stop();

    // Seven offline days, 2 to 8 March, each at 18:00 with 60 × day minutes (120 on the 2nd up to
    // 480 on the 8th); every flush fails while the service is down.
    for (int day = 2; day <= 8; ++day) {
        a->clock.set(localInstant({2026, 3, day}, 18, 0));
        ASSERT_TRUE(a->state.applyWorkLog({2026, 3, day}, 60.0 * day));
        a->run(a->sync.flushOutbox());
    }
    SalaryParams params = a->state.params().get();
    params.monthlySalary = 7777;
    ASSERT_TRUE(a->state.applyParams(params));
    a->run(a->sync.flushOutbox());
    // 8 is the seven day writes plus the one settings write, all still queued.
    EXPECT_EQ(a->pending(), 8u);
    EXPECT_EQ(a->sync.syncStatus().get(), pendingStatus);
    // Losing the service does not sign the device out.
    EXPECT_EQ(a->session.view().get().authState, AuthState::signedIn);

    m_service = std::make_unique<ServiceProcess>(serviceArgs("127.0.0.1:" + std::to_string(port)));
    // Once the service is back, the device's existing sign-in is enough for this flush to send the
    // whole backlog.
    a->run(a->sync.flushOutbox());
    EXPECT_EQ(a->pending(), 0u);

    // A device starting on 9 March, after every offline day, receives all seven days and the
    // salary when it signs in.
    auto b = device(localInstant({2026, 3, 9}, 9, 0));
    b->signIn("13800000003");
    EXPECT_EQ(b->state.params().get().monthlySalary, 7777);
    for (int day = 2; day <= 8; ++day) {
        SCOPED_TRACE(day);
        EXPECT_EQ(minutesOf(*b, dateKey({2026, 3, day})), 60.0 * day);
    }
}

TEST_F(AccountServiceTest, ArchivesComeBackExactlyAcrossAccounts) {
    auto d = device();
    SalaryParams guest = d->state.params().get();
    guest.monthlySalary = 1111;
    ASSERT_TRUE(d->state.applyParams(guest));
    ASSERT_TRUE(d->state.applyWorkLog({2026, 3, 2}, 30));
    // Raw stored text is captured so that later checks compare it byte for byte.
    const std::string guestParams = d->raw(storageKeys.salaryParams);
    const std::string guestLog = d->raw(storageKeys.workLog);

    d->signIn("13800000004");
    // Signing into an account moves the guest's settings aside, so nothing is stored under the
    // key.
    EXPECT_EQ(d->raw(storageKeys.salaryParams), "(absent)");
    SalaryParams first = d->state.params().get();
    first.monthlySalary = 2222;
    ASSERT_TRUE(d->state.applyParams(first));
    ASSERT_TRUE(d->state.applyWorkLog({2026, 3, 3}, 45));
    d->run(d->sync.flushOutbox());
    const std::string firstParams = d->raw(storageKeys.salaryParams);
    const std::string firstLog = d->raw(storageKeys.workLog);
    const std::string firstOwner = currentOwner(*d->store);

    // Signing out stores the account's data in its archive unchanged and puts the guest's data
    // back exactly as it was.
    ASSERT_TRUE(d->session.signOutLocal());
    const Json archive = d->store->get(archiveKey(firstOwner));
    EXPECT_EQ(toJsonText(archive["salary_params"]), firstParams);
    EXPECT_EQ(toJsonText(archive["work_log"]), firstLog);
    EXPECT_EQ(d->raw(storageKeys.salaryParams), guestParams);
    EXPECT_EQ(d->raw(storageKeys.workLog), guestLog);
    EXPECT_EQ(d->state.params().get().monthlySalary, 1111);

    d->signIn("13800000005");
    // A different account starts from the default settings and sees none of the first account's
    // days.
    EXPECT_EQ(d->state.params().get().monthlySalary, SalaryParams{}.monthlySalary);
    EXPECT_EQ(minutesOf(*d, "2026-03-03"), -1);
    ASSERT_TRUE(d->session.signOutLocal());

    d->signIn("13800000004");
    // The archive comes back as it was; the merge then lays the cloud's copy of each day over it.
    EXPECT_EQ(d->raw(storageKeys.salaryParams), firstParams);
    EXPECT_EQ(minutesOf(*d, "2026-03-03"), 45);
    // The 2nd of March belonged only to the guest, so it is absent after the first account's data
    // is restored.
    EXPECT_EQ(minutesOf(*d, "2026-03-02"), -1);
    EXPECT_EQ(d->pending(), 0u);
    EXPECT_EQ(d->state.params().get().monthlySalary, 2222);
}

// Each refused case leaves no token stored. A wrong code is rejected by the service, whose message
// text is not fixed here; only a non-empty error is expected.
TEST_F(AccountServiceTest, SignInRefusalsAreTheSheetsMessages) {
    auto d = device();
    struct Case {
        const char* name;
        const char* phone;
        const char* code;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"phone starting with 2", "23800000000", "123456", "请输入正确的手机号"},
        {"ten digits", "1380000000", "123456", "请输入正确的手机号"},
        {"five-digit code", "13800000006", "12345", "请输入 6 位验证码"},
        {"wrong code", "13800000006", "000000", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(d->run(d->session.submitLogin(c.phone, c.code)));
        if (c.error) {
            EXPECT_EQ(d->session.view().get().loginError, c.error);
        } else {
            EXPECT_FALSE(d->session.view().get().loginError.empty());
        }
        EXPECT_FALSE(d->tokens.hasToken());
    }
    // Spaces around the number are accepted. The console sender hands back the 6-digit code, and
    // the countdown starts at 60.
    EXPECT_EQ(d->run(d->session.sendLoginCode("  13800000006 ")).size(), 6u);
    EXPECT_EQ(d->session.view().get().loginCountdown, 60);
    // A second request made at once answers no code.
    EXPECT_EQ(d->run(d->session.sendLoginCode("13800000006")), "");
}

TEST_F(AccountServiceTest, AnUnreachableServiceKeepsTheSignInAndShowsTheTip) {
    auto d = device();
    d->signIn("13800000007");
    m_service->stop();
    // The session check cannot reach the service, yet the device stays signed in and shows the
    // offline tip.
    d->run(d->session.checkSession());
    EXPECT_EQ(d->session.view().get().authState, AuthState::signedIn);
    EXPECT_EQ(d->session.view().get().authTip, "当前无法连接云端，本机数据仍可使用");
    const ServiceResult me = d->run(d->client.me());
    // A direct client call reports the network code, not a service answer.
    EXPECT_TRUE(me.hasCode(serviceCodes.network));
}

TEST_F(AccountServiceTest, AWishMadeOfflineIsCreatedBeforeItsUpdate) {
    auto a = device();
    a->signIn("13800000009");
    const unsigned short port = m_service->port();
    m_service->stop();

    // The wish is stored with a text id, and its create and update are queued by hand; both stay
    // queued (2) while the service is down.
    ASSERT_TRUE(
        a->store->set(storageKeys.wishlist,
                      Json::parse(R"([{"id":"wish_1_abc","name":"耳机","price":999,"done":false}])")));
    a->sync.queueWishCreate("耳机", 999, "wish_1_abc");
    a->sync.queueWishUpdate(Json("wish_1_abc"), Json{{"done", true}});
    a->run(a->sync.flushOutbox());
    EXPECT_EQ(a->pending(), 2u);

    m_service = std::make_unique<ServiceProcess>(serviceArgs("127.0.0.1:" + std::to_string(port)));
    const double versionBefore = a->sync.wishSyncVersion().get();
    a->run(a->sync.flushOutbox());
    EXPECT_EQ(a->pending(), 0u);
    const Json wishes = a->store->get(storageKeys.wishlist);
    ASSERT_EQ(wishes.size(), 1u);
    // After the flush, the wish's text id has been replaced by the service's number, and
    // wish_ids:<owner> maps the old text id to that number.
    EXPECT_TRUE(wishes[0]["id"].is_number());
    EXPECT_EQ(a->store->get("wish_ids:" + currentOwner(*a->store))["wish_1_abc"], wishes[0]["id"]);
    // The wish sync version rises by exactly 2 across this flush.
    EXPECT_EQ(a->sync.wishSyncVersion().get(), versionBefore + 2);

    auto b = device();
    b->signIn("13800000009");
    const Json cloud = b->store->get(storageKeys.wishlist);
    ASSERT_EQ(cloud.size(), 1u);
    EXPECT_EQ(cloud[0]["id"], wishes[0]["id"]);
    // The second device sees the one wish under the same number with done set, so the update was
    // applied after the create.
    EXPECT_EQ(cloud[0]["done"], true);
}

// A process that ends after the service took a write but before the write left the outbox sends it
// again at the next start: the same write, with the same revision and modification time.
TEST_F(AccountServiceTest, AWriteSentAgainAfterACrashChangesNothing) {
    auto a = device();
    a->signIn("13800000010");
    SalaryParams params = a->state.params().get();
    params.monthlySalary = 8800;
    ASSERT_TRUE(a->store->set(storageKeys.wishlist,
                              Json::parse(R"([{"id":"wish_2_x","name":"书","price":50,"done":false}])")));
    ASSERT_TRUE(a->state.applyParams(params));
    ASSERT_TRUE(a->state.applyWorkLog({2026, 3, 3}, 120));
    a->sync.queueWishCreate("书", 50, "wish_2_x");
    const std::string owner = currentOwner(*a->store);
    // The queued entries are read before the flush; they are what a process stopped mid-flush
    // would find again at its next start.
    SyncOutbox outbox(*a->store, a->clock, owner);
    const std::vector<OutboxEntry> sent = outbox.entries();
    a->run(a->sync.flushOutbox());
    ASSERT_EQ(a->pending(), 0u);
    // Keys ending in ':' are per owner; `stored` appends the owner before reading their raw text.
    const auto keys = {"salary_params", "work_log", "wishlist", "settings_revision:", "wish_ids:"};
    std::map<std::string, std::string> after;
    const auto stored = [&](std::string key) { return a->raw(key.back() == ':' ? key + owner : key); };
    for (const std::string key : keys) after[key] = stored(key);
    // The three sent entries are the settings, the day and the wish create.
    ASSERT_EQ(sent.size(), 3u);
    ASSERT_TRUE(a->store->get(storageKeys.workLog)["2026-03-03"].contains("revision"));

    // Each sent entry is written back into the outbox table directly, with the same key, revision
    // and payload.
    for (const OutboxEntry& entry : sent) {
        auto restore =
            std::move(a->store->database().prepare(
                          "INSERT INTO outbox (owner, key, revision, payload) VALUES (?1, ?2, ?3, ?4)"))
                .value();
        restore.bindText(1, owner);
        restore.bindText(2, entry.key);
        restore.bindDouble(3, entry.revision);
        restore.bindText(4, toJsonText(entry.payload));
        ASSERT_TRUE(restore.run());
    }
    a->run(a->sync.flushOutbox());
    EXPECT_EQ(a->pending(), 0u);
    EXPECT_EQ(a->sync.syncStatus().get(), syncedStatus);
    // Sending the same writes again leaves every watched key's stored text unchanged and nothing
    // queued.
    for (const std::string key : keys) EXPECT_EQ(stored(key), after[key]) << key;

    auto b = device();
    b->signIn("13800000010");
    EXPECT_EQ(b->state.params().get().monthlySalary, 8800);
    EXPECT_EQ(minutesOf(*b, "2026-03-03"), 120);
    // The repeated create did not make a second wish.
    EXPECT_EQ(b->store->get(storageKeys.wishlist).size(), 1u) << "one wish, not two";
}

TEST_F(AccountServiceTest, TheGuestQueuesNothing) {
    auto d = device();
    const SyncResult result = d->run(d->sync.queueSettingsRecord(toJson(SalaryParams{})));
    // A guest has no owner, so queueing settings answers signedOut and adds nothing to the outbox
    // under the empty owner.
    EXPECT_TRUE(result.signedOut);
    EXPECT_TRUE(outboxEntries(*d->store, "").empty());
}

TEST_F(AccountServiceTest, ExportAsTheGuestCarriesTheRefusalAndAnEmptyLocalPart) {
    auto d = device();
    const auto text = d->run(buildExportText(*d->store, d->client));
    ASSERT_TRUE(text);
    // The export is indented JSON that begins with schemaVersion 1.
    EXPECT_TRUE(text->starts_with("{\n  \"schemaVersion\": 1,\n"));
    const Json document = *parseJson(*text);
    EXPECT_TRUE(document["cloud"].is_null());
    EXPECT_FALSE(document["cloudError"].get<std::string>().empty());
    // The guest's local part lists each section as null, an empty object or an empty array, in
    // this exact order.
    EXPECT_EQ(toJsonText(document["local"]),
              R"({"settings":null,"workLog":{},"wishlist":[],"recovery":null,"manualWorkHistory":{},)"
              R"("pendingOperations":[],"settingsConflictBackup":null,"workConflictBackup":null})");
}

TEST_F(AccountServiceTest, ExportSignedInCarriesTheAccountsCopy) {
    auto d = device();
    d->signIn("13800000008");
    const auto text = d->run(buildExportText(*d->store, d->client));
    ASSERT_TRUE(text);
    const Json document = *parseJson(*text);
    // When signed in, the cloud part is filled and cloudError is null.
    EXPECT_TRUE(document["cloudError"].is_null());
    EXPECT_FALSE(document["cloud"].is_null());
}

} // namespace
} // namespace wt
