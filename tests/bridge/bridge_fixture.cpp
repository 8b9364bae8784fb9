/*
 * Builds each test's session over a store file in a temporary folder and drives it the way the
 * interface does. call wraps a method and its params in a JSON-RPC request, runs the dispatcher's
 * coroutine to the end on its own io_context, and unwraps the answer. takePushes drains what the
 * session pushed. refuseWritesOf adds database triggers so that later writes of one key fail.
 */
#include "tests/bridge/bridge_fixture.hpp"

#include "sql/database.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>

namespace wt::testing {

// The clock is pinned to 08:30 on 4 March 2026 before the session exists, and the same clock is
// handed to the session, so tests move its time with m_clock.set.
BridgeFixture::BridgeFixture() : m_clock(localInstant({2026, 3, 4}, 8, 30)) {
    auto store = LocalStore::open(storeFile());
    EXPECT_TRUE(store.hasValue());
    // The raw pointer is taken before the store moves into the session, which then owns it, so it
    // is valid only while m_session lives.
    m_store = store->get();
    m_session = std::make_unique<BridgeSession>(
        m_dispatcher, BridgeOptions{m_clock, m_services, m_pushes, &m_clock}, std::move(store).value());
}

Json BridgeFixture::call(std::string_view method, const Json& params) {
    const Json request{{"jsonrpc", "2.0"}, {"id", 1}, {"method", std::string(method)}, {"params", params}};
    // A fresh io_context for each call. run() returns only after the coroutine and its completion
    // handler have finished, so answer is set before parsing starts.
    boost::asio::io_context context;
    std::string answer;
    boost::asio::co_spawn(context, m_dispatcher.handle(toJsonText(request)),
                          [&](std::exception_ptr failure, std::string text) {
                              EXPECT_FALSE(failure);
                              answer = std::move(text);
                          });
    context.run();
    auto parsed = parseJson(answer);
    EXPECT_TRUE(parsed.has_value()) << answer;
    // An unparsable answer gives a null Json, which then fails whatever comparison the test makes.
    if (!parsed) return Json();
    // Errors come back wrapped as {"error": ...} so tests can compare them whole or check
    // contains("error"). A success gives only its result.
    if (parsed->contains("error")) return Json{{"error", (*parsed)["error"]}};
    return (*parsed)["result"];
}

std::vector<Json> BridgeFixture::takePushes(std::string_view event) {
    std::vector<Json> taken;
    // The whole record is cleared, pushes of other events included, so each call sees only what
    // was pushed since the previous takePushes of any event.
    for (const RecordedPush& push : m_pushes.pushes)
        if (push.event == event) taken.push_back(push.payload);
    m_pushes.pushes.clear();
    return taken;
}

void BridgeFixture::refuseWritesOf(std::string_view key, std::string_view message) {
    // This is a second connection to the same file. Triggers belong to the database, so they also
    // act on the session's own connection.
    auto db = std::move(sql::Database::open(storeFile())).value();
    for (const std::string event : {"INSERT", "UPDATE", "DELETE"}) {
        // A DELETE trigger tests the removed row (OLD), while INSERT and UPDATE test the new one
        // (NEW).
        const std::string row = event == "DELETE" ? "OLD" : "NEW";
        // RAISE(ABORT, message) fails the statement with exactly that message text.
        ASSERT_TRUE(db->execute("CREATE TRIGGER \"refuse " + event + "\" BEFORE " + event +
                                " ON entries WHEN " + row + ".key = '" + std::string(key) +
                                "' BEGIN SELECT RAISE(ABORT, '" + std::string(message) + "'); END;")
                        .hasValue());
    }
}

} // namespace wt::testing
