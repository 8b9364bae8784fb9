// The real client and sync against the real service through a proxy that injects faults: every
// fault gives the user its message and keeps every queued edit; once the faults stop, one flush
// delivers everything.

#include "account/beast_transport.hpp"
#include "store/storage_keys.hpp"
#include "tests/account/device.hpp"
#include "tests/account/fault_proxy.hpp"
#include "tests/service/service_process.hpp"
#include "tests/support/temp_folder.hpp"

#include <gtest/gtest.h>

namespace wt {
namespace {

using service::testing::ServiceProcess;
using testing::Device;
using testing::FaultProxy;
using Mode = FaultProxy::Mode;

// A local instant on 4 March 2026 that every Device built here is given; the two work-log edits
// below are dated 2 and 3 March, before it.
const std::int64_t march4 = localInstant({2026, 3, 4}, 10, 30);
// Short enough that the delayed rows pass quickly, long enough for a busy machine's sign-in.
constexpr std::chrono::milliseconds clientLimit{2000};

// Each row signs a fresh account in through the proxy in pass mode, turns its fault on, queues
// five edits and flushes into the fault, then turns the fault off, delivers, and reads the account
// back from a second device.
TEST(FaultProxy, EveryFaultKeepsTheQueuedEditsUntilOneFlushDeliversThem) {
    // The code is std::nullopt for the rows where the client's result carries no code, only a
    // message with the HTTP status.
    const struct {
        const char* name;
        Mode mode;
        std::string reply;
        std::optional<std::string> code; // what the client makes of the fault
        std::string message;
        bool signedOut; // the fault removed the sign-in, so delivering waits for the next one
    } cases[] = {
        {"connection closed before the answer", Mode::drop, "", "NETWORK", "网络异常，请检查网络后重试",
         false},
        {"slower than the client's limit", Mode::delay, "", "NETWORK", "网络异常，请检查网络后重试", false},
        {"answer cut off mid-body", Mode::truncate, "", "NETWORK", "网络异常，请检查网络后重试", false},
        {"401", Mode::reply, "HTTP/1.1 401 Unauthorized\r\nContent-Length: 0\r\n\r\n", "UNAUTHORIZED",
         "登录已过期", true},
        {"500 page", Mode::reply, "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 5\r\n\r\noops!",
         std::nullopt, "请求失败(500)", false},
        {"413 without body", Mode::reply, "HTTP/1.1 413 Payload Too Large\r\nContent-Length: 0\r\n\r\n",
         std::nullopt, "请求失败(413)", false},
        {"not an envelope", Mode::reply, "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\n\"hi\"", std::nullopt,
         "请求失败(200)", false},
    };
    testing::TempFolder serviceFolder;
    // The service keeps its data in an SQLite file in a temporary folder, so each run starts with
    // no accounts.
    ServiceProcess service({"--sms", "console", "--sms-resend-seconds", "0", "--backup-dir", "off",
                            "--database", "sqlite:" + serviceFolder.file("service.sqlite3").string()});
    // The proxy runs on the io_context it is given, so it shares this one with every Device.
    boost::asio::io_context io;
    FaultProxy proxy(io, service.port());
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets its own phone, salary and wish id, so no row can pass on another row's
        // data. For example, row 3 gives 13900000003, 6003 and wish_3_x.
        const std::string phone = "1390000000" + std::to_string(row);
        const double salary = 6000 + row;
        const std::string clientId = "wish_" + std::to_string(row) + "_x";
        ++row;
        // Pass mode is set again before each sign-in, because the previous row ends with whatever
        // mode it set last.
        proxy.set(Mode::pass);
        Device d(io, proxy.origin(), march4, clientLimit);
        d.signIn(phone);

        // The fault applies only to connections accepted after this call, so the sign-in above is
        // unaffected.
        proxy.set(c.mode, c.reply);
        SalaryParams params = d.state.params().get();
        params.monthlySalary = salary;
        ASSERT_TRUE(d.state.applyParams(params));
        ASSERT_TRUE(d.state.applyWorkLog({2026, 3, 2}, 61));
        ASSERT_TRUE(d.state.applyWorkLog({2026, 3, 3}, 92));
        // The wish goes into the local list under the same id that the queued create and update
        // carry.
        ASSERT_TRUE(
            d.store->set(storageKeys.wishlist,
                         Json::array({{{"id", clientId}, {"name", "伞"}, {"price", 30}, {"done", false}}})));
        d.sync.queueWishCreate("伞", 30, clientId);
        d.sync.queueWishUpdate(Json(clientId), Json{{"done", true}});
        // This flush meets the fault. Five edits stay queued: the salary, the two work-log days,
        // the wish create and the wish update.
        d.run(d.sync.flushOutbox());
        EXPECT_EQ(d.sync.syncStatus().get(), pendingStatus);
        EXPECT_EQ(d.pending(), 5u) << "nothing queued is lost";
        // A direct call shows what the user is told about this fault. In the 401 row it also
        // removes the stored token.
        const ServiceResult answer = d.run(d.client.me());
        ASSERT_FALSE(answer.ok());
        EXPECT_EQ(answer.error->code, c.code);
        EXPECT_EQ(answer.error->message, c.message);
        EXPECT_EQ(d.client.tokens().hasToken(), !c.signedOut);

        proxy.set(Mode::pass);
        // A row that lost its sign-in delivers on the next sign-in. Every other row needs only one
        // flush.
        if (c.signedOut) {
            // Still five: losing the sign-in discards nothing that was queued.
            EXPECT_EQ(d.pending(), 5u);
            d.signIn(phone);
        } else {
            d.run(d.sync.flushOutbox());
        }
        EXPECT_EQ(d.pending(), 0u);
        EXPECT_EQ(d.sync.syncStatus().get(), syncedStatus);

        // The second device talks to the service directly, not through the proxy, so what it reads
        // is what the service stored.
        Device other(io, service.origin(), march4);
        other.signIn(phone);
        EXPECT_EQ(other.state.params().get().monthlySalary, salary);
        const Json log = other.store->get(storageKeys.workLog);
        EXPECT_EQ(log["2026-03-02"]["minutes"], 61);
        EXPECT_EQ(log["2026-03-03"]["minutes"], 92);
        const Json wishes = other.store->get(storageKeys.wishlist);
        ASSERT_EQ(wishes.size(), 1u);
        EXPECT_EQ(wishes[0]["name"], "伞");
        // A done value of true shows that the update was applied after the create.
        EXPECT_EQ(wishes[0]["done"], true);
    }
}

// The transport accepts plain http only for loopback origins, so this call ends with the network
// code.
TEST(RealTransport, PlainHttpToAHostThatIsNotLoopbackIsRefused) {
    testing::TempFolder folder;
    auto store = std::move(LocalStore::open(folder.file())).value();
    TokenStore tokens(*store);
    boost::asio::io_context io;
    ServiceClient client(io.get_executor(),
                         makeBeastTransport(io.get_executor(), "http://example.com", serviceTimeLimit),
                         tokens);
    const ServiceResult result = testing::runToEnd(io, client.me());
    EXPECT_TRUE(result.hasCode(serviceCodes.network));
}

} // namespace
} // namespace wt
