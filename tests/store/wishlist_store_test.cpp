/*
 * Tests WishlistStore, which keeps the wish list as one JSON array under the wishlist key of
 * LocalStore and passes each accepted change to a CloudHandoff. RecordingCloud implements that
 * interface by appending each wish create, update and delete to calls as a Json, and ignores
 * settings and work days. This lets tests compare both the stored text and the calls. The tests
 * cover validation, names kept as typed, reading whatever the key holds, and failed writes that
 * must leave the key and the call list unchanged.
 */
#include "store/wishlist_store.hpp"

#include "sql/database.hpp"
#include "store/cloud_handoff.hpp"
#include "store/local_store.hpp"
#include "tests/support/temp_folder.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace wt {
namespace {

const std::int64_t nowMs = 1772591400000;

struct RecordingCloud final : CloudHandoff {
    void queueSettings(const SalaryParams&) override {}
    void queueWorkDay(const std::string&, double, const std::optional<BillingSnapshot>&) override {}
    void queueWishCreate(const std::string& name, double price, const std::string& clientId) override {
        calls.push_back(Json{{"create", clientId}, {"name", name}, {"price", price}});
    }
    void queueWishUpdate(const Json& id, const Json& patch) override {
        calls.push_back(Json{{"update", id}, {"patch", patch}});
    }
    void queueWishDelete(const Json& id) override { calls.push_back(Json{{"delete", id}}); }
    std::vector<Json> calls;
};

class WishlistStoreTest : public ::testing::Test {
  protected:
    // "(absent)" marks a key that was never written, so it stays distinct from any stored text.
    std::string raw() const { return m_store->getRaw("wishlist").value_or("(absent)"); }

    void refuseWrites() {
        // The triggers abort INSERT and UPDATE on entries only for the wishlist key. Other keys
        // can still be written, while any wish change fails with the given message.
        auto db = std::move(sql::Database::open(m_folder.file())).value();
        for (const char* event : {"INSERT", "UPDATE"}) {
            ASSERT_TRUE(
                db->execute(
                      std::string("CREATE TRIGGER \"refuse ") + event + "\" BEFORE " + event +
                      " ON entries WHEN NEW.key = 'wishlist' BEGIN SELECT RAISE(ABORT, 'disk full'); END;")
                    .hasValue());
        }
    }

    testing::TempFolder m_folder;
    std::unique_ptr<LocalStore> m_store = std::move(LocalStore::open(m_folder.file())).value();
    PinnedClock m_clock{nowMs};
    RecordingCloud m_cloud;
    WishlistStore m_wishlist{*m_store, m_clock, m_cloud};
};

TEST_F(WishlistStoreTest, AddTickAndDeleteStoreTheListAndHandEachChangeOn) {
    // The leading spaces and the escaped trailing character are dropped from the stored name. The
    // id is the clock's millisecond as text, and the next add in the same millisecond takes nowMs
    // + 1.
    const WishItem phone = m_wishlist.add("  新手机\xE3\x80\x80", 5999).value();
    EXPECT_EQ(phone, (WishItem{"1772591400000", "新手机", 5999, false}));
    const WishItem book = m_wishlist.add("书", 12.5).value();
    EXPECT_EQ(book.id, "1772591400001") << "a taken millisecond moves to the next free one";
    // toggle answers the changed item, or an empty optional when no id matches, and remove answers
    // the item it removed.
    EXPECT_EQ(m_wishlist.toggle("1772591400000").value(), (WishItem{phone.id, "新手机", 5999, true}));
    EXPECT_EQ(m_wishlist.toggle("1772591400000").value()->done, false);
    EXPECT_EQ(m_wishlist.remove("1772591400001").value(), book);
    // The raw text shows the stored layout: id as text, then name, price and done, with the
    // removed book gone.
    EXPECT_EQ(raw(), R"([{"id":"1772591400000","name":"新手机","price":5999,"done":false}])");
    EXPECT_EQ(m_cloud.calls, (std::vector<Json>{
                                 {{"create", "1772591400000"}, {"name", "新手机"}, {"price", 5999}},
                                 {{"create", "1772591400001"}, {"name", "书"}, {"price", 12.5}},
                                 {{"update", "1772591400000"}, {"patch", {{"done", true}}}},
                                 {{"update", "1772591400000"}, {"patch", {{"done", false}}}},
                                 {{"delete", "1772591400001"}},
                             }));
}

TEST_F(WishlistStoreTest, RefusedWishesChangeNothing) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        std::string wishName;
        double price;
        const char* message;
    } cases[] = {
        {"empty name", "", 10, "请输入愿望名称"},
        {"blank name", " \t\xE3\x80\x80 ", 10, "请输入愿望名称"},
        {"name checked first", "", 0, "请输入愿望名称"},
        {"price 0", "书", 0, "请输入有效价格"},
        {"negative price", "书", -5, "请输入有效价格"},
        {"NaN price", "书", std::numeric_limits<double>::quiet_NaN(), "请输入有效价格"},
        {"infinite price", "书", inf, "请输入有效价格"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<WishItem> refused = m_wishlist.add(c.wishName, c.price);
        ASSERT_FALSE(refused.hasValue());
        EXPECT_EQ(refused.error(), (Error{ErrorCode::invalidArgument, c.message}));
    }
    // No refused add creates the key or reaches the handoff.
    EXPECT_EQ(raw(), "(absent)");
    EXPECT_TRUE(m_cloud.calls.empty());
}

TEST_F(WishlistStoreTest, HostileButValidWishesAreKeptAsTyped) {
    const std::string longName(10000, 'x');
    const std::string texts[] = {longName, "🎮 游戏机 🎮", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D",
                                 "<script>alert(1)</script>"};
    // Every text, including the 10,000-character name and the escaped byte string, is stored
    // exactly as given, and 1e20 is accepted as a price.
    for (const std::string& text : texts) ASSERT_TRUE(m_wishlist.add(text, 1e20).hasValue());
    const std::vector<WishItem> items = m_wishlist.items();
    ASSERT_EQ(items.size(), 4u);
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].name, texts[i]);
        EXPECT_EQ(items[i].price, 1e20);
    }
}

TEST_F(WishlistStoreTest, ReadsWhateverIsStoredAndMatchesIdsAsText) {
    const struct {
        const char* name;
        std::string stored;
        std::size_t count;
    } cases[] = {
        {"not JSON", "{oops", 0},
        {"not a list", R"({"id":"1"})", 0},
        {"strangers dropped",
         R"([1,"x",{"id":"1","name":"a"},{"id":true,"name":"b","price":1},{"id":7,"name":"c","price":3}])",
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_store->setRaw("wishlist", c.stored).hasValue());
        EXPECT_EQ(m_wishlist.items().size(), c.count);
    }
    // The last stored case stays in place. Toggling "7" finds the numeric id by its text, and the
    // update call carries the id as the number 7, not as text.
    EXPECT_EQ(m_wishlist.toggle("7").value(), (WishItem{7, "c", 3, true}))
        << "a service id (a number) is found by its text";
    // Unknown ids answer an empty optional rather than an error, and add no call.
    EXPECT_EQ(m_wishlist.toggle("nobody").value(), std::nullopt);
    EXPECT_EQ(m_wishlist.remove("nobody").value(), std::nullopt);
    EXPECT_EQ(m_cloud.calls, (std::vector<Json>{{{"update", 7}, {"patch", {{"done", true}}}}}));
}

TEST_F(WishlistStoreTest, AFailedWriteAnswersTheStoresErrorAndQueuesNothing) {
    ASSERT_TRUE(m_wishlist.add("书", 10).hasValue());
    m_cloud.calls.clear();
    const std::string before = raw();
    // After one successful add, the call log is cleared and the raw text saved. With writes
    // refused, each change answers an error, the text stays unchanged and no call is queued, so
    // the handoff happens only after a successful write.
    refuseWrites();
    EXPECT_FALSE(m_wishlist.add("笔", 3).hasValue());
    EXPECT_FALSE(m_wishlist.toggle("1772591400000").hasValue());
    EXPECT_FALSE(m_wishlist.remove("1772591400000").hasValue());
    EXPECT_EQ(raw(), before);
    EXPECT_TRUE(m_cloud.calls.empty());
}

} // namespace
} // namespace wt
