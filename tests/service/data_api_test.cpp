// Settings, work days, wishes, profile, avatar and export, through real HTTP: the write rule,
// idempotency, isolation between accounts, and refusals that leave stored data alone.

#include "tests/service/raw_connection.hpp"
#include "tests/service/service_fixture.hpp"

#include <chrono>
#include <string_view>

namespace wt::service::testing {
namespace {

// Each test gets a fresh service, started with --sms-resend-seconds 0, and one signed-in account;
// m_token is that account's token for call, and tests that need a second account call signIn
// again.
class DataApi : public ServiceFixture {
  protected:
    void SetUp() override {
        startService({"--sms-resend-seconds", "0"});
        m_token = signIn("13700000001");
    }
    std::string m_token;
};

// One write and what the service must answer to it.
struct WriteStep {
    const char* name;
    Json body;
    bool applied;
    double revision;
    double modifiedAt;
    Json data; // what the answer's data must be
};

// Traces the write rule. Step 3 loses because 50 < 100, so the revision stays 1. Step 4 wins
// because 200 > 100, giving revision 2. Step 5 ties at 200 but its baseRevision 1 is not the
// current 2, so it loses. Step 6 ties with baseRevision 2 and wins, giving revision 3. The repeat
// in step 2 answers applied with revision still 1, so an identical write is not counted twice.
TEST_F(DataApi, SettingsKeepTheCopyChangedLast) {
    // When nothing is stored, the answer is an empty object with no revision or modifiedAt.
    auto empty = call("GET", "/api/settings", {}, m_token);
    EXPECT_EQ(toJsonText(empty.json), R"({"code":"OK","data":{}})");

    // Member order is not alphabetical on purpose: it must come back as written.
    Json a = {{"workStart", "09:00"}, {"monthlySalary", 8000}};
    Json b = {{"workStart", "10:00"}, {"monthlySalary", 8000}};
    Json c = {{"workStart", "08:30"}, {"monthlySalary", 9000}};
    Json d = {{"workStart", "07:00"}, {"monthlySalary", 1}};
    Json e = {{"workStart", "08:00"}, {"monthlySalary", 9500}};
    const WriteStep steps[] = {
        {"first write", {{"settings", a}, {"modifiedAt", 100}}, true, 1, 100, a},
        {"repeat of the same write", {{"settings", a}, {"modifiedAt", 100}}, true, 1, 100, a},
        {"older write loses", {{"settings", b}, {"baseRevision", 1}, {"modifiedAt", 50}}, false, 1, 100, a},
        {"newer write wins", {{"settings", c}, {"baseRevision", 1}, {"modifiedAt", 200}}, true, 2, 200, c},
        {"same time from a stale base loses",
         {{"settings", d}, {"baseRevision", 1}, {"modifiedAt", 200}},
         false,
         2,
         200,
         c},
        {"same time from the current base wins",
         {{"settings", e}, {"baseRevision", 2}, {"modifiedAt", 200}},
         true,
         3,
         200,
         e},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        auto answer = call("PUT", "/api/settings", step.body, m_token);
        ASSERT_EQ(answer.status, 200) << answer.body;
        EXPECT_EQ(answer.json["applied"], step.applied);
        EXPECT_EQ(answer.json["revision"], step.revision);
        EXPECT_EQ(answer.json["modifiedAt"], step.modifiedAt);
        // Compared as text, so the order of members is checked too.
        EXPECT_EQ(toJsonText(answer.json["data"]), toJsonText(step.data));
    }
    // The stored read puts revision and modifiedAt after data, and keeps data's members in the
    // order last written.
    auto stored = call("GET", "/api/settings", {}, m_token);
    EXPECT_EQ(
        stored.body,
        R"({"code":"OK","data":{"workStart":"08:00","monthlySalary":9500},"revision":3,"modifiedAt":200})");
}

// The same rule applies per day. baseRevision "none" marks a day that is not stored yet. The
// winning fourth write has no billing, and its data has none either, so a write replaces the day
// instead of merging into it.
TEST_F(DataApi, WorkDaysKeepTheCopyChangedLast) {
    Json billing = {{"hourlyRate", 50.5}, {"manual", true}};
    const WriteStep steps[] = {
        {"unseen day",
         {{"minutes", 300}, {"billing", billing}, {"baseRevision", "none"}, {"modifiedAt", 1000}},
         true,
         1,
         1000,
         {{"minutes", 300}, {"billing", billing}}},
        {"repeat",
         {{"minutes", 300}, {"billing", billing}, {"baseRevision", "none"}, {"modifiedAt", 1000}},
         true,
         1,
         1000,
         {{"minutes", 300}, {"billing", billing}}},
        {"older loses",
         {{"minutes", 200}, {"baseRevision", 1}, {"modifiedAt", 999}},
         false,
         1,
         1000,
         {{"minutes", 300}, {"billing", billing}}},
        {"newer wins, without billing",
         {{"minutes", 420}, {"baseRevision", 1}, {"modifiedAt", 2000}},
         true,
         2,
         2000,
         {{"minutes", 420}}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        auto answer = call("PUT", "/api/work-log/2026-03-05", step.body, m_token);
        ASSERT_EQ(answer.status, 200) << answer.body;
        EXPECT_EQ(answer.json["applied"], step.applied);
        EXPECT_EQ(answer.json["revision"], step.revision);
        EXPECT_EQ(answer.json["modifiedAt"], step.modifiedAt);
        EXPECT_EQ(toJsonText(answer.json["data"]), toJsonText(step.data));
    }
    // These are days just outside March 2026, one inside it (the 31st) and the same day a year
    // earlier, each written fresh without baseRevision.
    for (const char* date : {"2026-02-28", "2026-03-31", "2026-04-01", "2025-03-05"})
        ASSERT_EQ(call("PUT", std::string("/api/work-log/") + date, Json{{"minutes", 1}, {"modifiedAt", 5}},
                       m_token)
                      .status,
                  200);

    // Only 2026-03-05 and 2026-03-31 come back, and each carries minutes, revision and modifiedAt.
    auto march = call("GET", "/api/work-log?all=1&year=2026&month=3", {}, m_token);
    EXPECT_EQ(march.body,
              R"({"code":"OK","data":{"2026-03-05":{"minutes":420,"revision":2,"modifiedAt":2000},)"
              R"("2026-03-31":{"minutes":1,"revision":1,"modifiedAt":5}}})");
    // A month with no days answers an empty object, not an error.
    auto emptyMonth = call("GET", "/api/work-log?all=1&year=2027&month=1", {}, m_token);
    EXPECT_EQ(emptyMonth.body, R"({"code":"OK","data":{}})");
}

// A modifiedAt of 1e308 is stored as about now plus one day; the bounds allow 60 seconds either
// side for the gap between this test's clock and the service's.
TEST_F(DataApi, ATimeFarAheadIsLoweredToTheAllowedSkew) {
    const double now = static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                               std::chrono::system_clock::now().time_since_epoch())
                                               .count());
    const double day = 24 * 60 * 60 * 1000.0;
    struct Case {
        const char* name;
        const char* path;
        Json body;
    };
    const Case cases[] = {
        {"settings", "/api/settings", {{"settings", {{"workStart", "09:00"}}}, {"modifiedAt", 1e308}}},
        {"work day", "/api/work-log/2026-03-02", {{"minutes", 60}, {"modifiedAt", 1e308}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto answer = call("PUT", c.path, c.body, m_token);
        ASSERT_EQ(answer.status, 200) << answer.body;
        const double stored = answer.json["modifiedAt"].get<double>();
        EXPECT_GE(stored, now + day - 60'000);
        EXPECT_LE(stored, now + day + 60'000);
    }
    // A later write stamped even further ahead is lowered as well, and wins: no stamp sits out of
    // reach of the writes that come after it.
    // (Based on the stored revision, so it wins even within the same millisecond of the service's clock.)
    auto later = call("PUT", "/api/work-log/2026-03-02",
                      Json{{"minutes", 90}, {"modifiedAt", now + 2 * day}, {"baseRevision", 1}}, m_token);
    // If the lowered stamp ties the stored one, the matching baseRevision 1 decides it, as in the
    // settings test's same-time case.
    EXPECT_EQ(later.json["applied"], true) << later.body;
}

// Each pair sits on a limit. Wish names of 1000 characters pass and 1001 fail. Dates run up to
// 2099-12-31, while years 0000 and 9999 are refused. Minutes go up to 1440. Billing over 4 KiB and
// settings over 16 KiB are refused.
TEST_F(DataApi, RecordsHaveSizeLimitsNoRealClientReaches) {
    struct Case {
        const char* name;
        const char* method;
        std::string path;
        Json body;
        int status;
    };
    const std::string thousand(1000, 'x');
    const Case cases[] = {
        {"a wish name of 1000", "POST", "/api/wishes", {{"name", thousand}, {"price", 1}}, 200},
        {"a wish name of 1001", "POST", "/api/wishes", {{"name", thousand + "x"}, {"price", 1}}, 400},
        {"a wish renamed to 1001", "PUT", "/api/wishes/1", {{"name", thousand + "x"}}, 400},
        {"a wish name of 60,000",
         "POST",
         "/api/wishes",
         {{"name", std::string(60000, 'x')}, {"price", 1}},
         400},
        {"the last day of 2099", "PUT", "/api/work-log/2099-12-31", {{"minutes", 1}, {"modifiedAt", 1}}, 200},
        {"year 0", "PUT", "/api/work-log/0000-01-01", {{"minutes", 1}, {"modifiedAt", 1}}, 400},
        {"year 9999", "PUT", "/api/work-log/9999-12-31", {{"minutes", 1}, {"modifiedAt", 1}}, 400},
        {"a whole day", "PUT", "/api/work-log/2026-03-03", {{"minutes", 1440}, {"modifiedAt", 1}}, 200},
        {"more than a day", "PUT", "/api/work-log/2026-03-04", {{"minutes", 1441}, {"modifiedAt", 1}}, 400},
        {"billing over 4 KiB",
         "PUT",
         "/api/work-log/2026-03-05",
         {{"minutes", 1}, {"billing", {{"note", std::string(5000, 'x')}}}, {"modifiedAt", 1}},
         400},
        {"settings over 16 KiB",
         "PUT",
         "/api/settings",
         {{"settings", {{"note", std::string(17000, 'x')}}}, {"modifiedAt", 1}},
         400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto answer = call(c.method, c.path, c.body, m_token);
        EXPECT_EQ(answer.status, c.status) << answer.body;
        // Every refusal here must use the general BAD_REQUEST code.
        if (c.status == 400) {
            EXPECT_EQ(answer.json.value("code", ""), "BAD_REQUEST");
        }
    }

    // The first case already made one wish, so this loop brings the account to 1 + 999 = 1000
    // wishes. Creation 1001, with the new clientId 1000, is refused, while reusing clientId 999
    // still answers 200 because it names an existing wish.
    for (int i = 1; i < 1000; ++i)
        ASSERT_EQ(call("POST", "/api/wishes",
                       Json{{"name", "w"}, {"price", 1}, {"clientId", std::to_string(i)}}, m_token)
                      .status,
                  200);
    expectError(call("POST", "/api/wishes", Json{{"name", "w"}, {"price", 1}, {"clientId", "1000"}}, m_token),
                400, "BAD_REQUEST");
    EXPECT_EQ(
        call("POST", "/api/wishes", Json{{"name", "w"}, {"price", 1}, {"clientId", "999"}}, m_token).status,
        200)
        << "repeating a creation still answers its wish";
}

// A repeated POST with the same clientId returns the first wish's id instead of adding a wish. A
// wish can then be addressed in the path either by its numeric id or by its clientId.
TEST_F(DataApi, WishCreationIsIdempotentPerClientId) {
    auto first = call("POST", "/api/wishes",
                      Json{{"name", "耳机"}, {"price", 999}, {"clientId", "1765000000000"}}, m_token);
    ASSERT_EQ(first.status, 200) << first.body;
    auto id = first.json["data"]["id"];
    ASSERT_TRUE(id.is_number());
    auto repeat = call("POST", "/api/wishes",
                       Json{{"name", "耳机"}, {"price", 999}, {"clientId", "1765000000000"}}, m_token);
    EXPECT_EQ(repeat.json["data"]["id"], id);
    auto other = call("POST", "/api/wishes",
                      Json{{"name", "书"}, {"price", 45.5}, {"clientId", "1765000000001"}}, m_token);
    EXPECT_NE(other.json["data"]["id"], id);
    // The app puts no limit on a name; a refused creation would hold up every later change of the
    // account, so any name a person could type is taken (the limit sits far above it).
    std::string longName(1000, 'x');
    auto named = call("POST", "/api/wishes",
                      Json{{"name", longName}, {"price", 1}, {"clientId", "1765000000002"}}, m_token);
    ASSERT_EQ(named.status, 200) << named.body;
    EXPECT_EQ(named.json["data"]["name"], longName);
    // Deleted by clientId, so the list below holds only the first two wishes.
    ASSERT_EQ(call("DELETE", "/api/wishes/1765000000002", {}, m_token).status, 200);

    // formatNumber turns the numeric id into path text for addressing by number.
    auto byNumber =
        call("PUT", "/api/wishes/" + formatNumber(id.get<double>()), Json{{"done", true}}, m_token);
    EXPECT_EQ(byNumber.json["data"]["done"], true) << byNumber.body;
    auto byClientId = call("PUT", "/api/wishes/1765000000001", Json{{"price", 50}}, m_token);
    EXPECT_EQ(byClientId.json["data"]["price"], 50) << byClientId.body;

    auto list = call("GET", "/api/wishes", {}, m_token);
    // The list follows creation order and shows the two PUTs above as done true and price 50.
    EXPECT_EQ(toJsonText(list.json["data"]),
              toJsonText(Json::array(
                  {{{"id", id}, {"name", "耳机"}, {"price", 999}, {"done", true}},
                   {{"id", other.json["data"]["id"]}, {"name", "书"}, {"price", 50}, {"done", false}}})));

    auto path = "/api/wishes/" + formatNumber(id.get<double>());
    // After a delete, the same path answers NOT_FOUND for both DELETE and PUT, as do an id never
    // given out and an unknown clientId.
    EXPECT_EQ(call("DELETE", path, {}, m_token).status, 200);
    expectError(call("DELETE", path, {}, m_token), 404, "NOT_FOUND");
    expectError(call("PUT", path, Json{{"done", false}}, m_token), 404, "NOT_FOUND");
    expectError(call("PUT", "/api/wishes/999999", Json{{"done", false}}, m_token), 404, "NOT_FOUND");
    expectError(call("DELETE", "/api/wishes/no-such-client-id", {}, m_token), 404, "NOT_FOUND");
}

// Account A writes settings, a day and a wish with clientId shared-id. Account B must see none of
// them, and must get NOT_FOUND when it addresses A's wish by id or by clientId.
TEST_F(DataApi, OneAccountCanNeitherReadNorChangeAnothersRows) {
    ASSERT_EQ(
        call("PUT", "/api/settings", Json{{"settings", {{"monthlySalary", 1}}}, {"modifiedAt", 1}}, m_token)
            .status,
        200);
    ASSERT_EQ(
        call("PUT", "/api/work-log/2026-03-02", Json{{"minutes", 60}, {"modifiedAt", 1}}, m_token).status,
        200);
    auto wish = call("POST", "/api/wishes",
                     Json{{"name", "A 的愿望"}, {"price", 10}, {"clientId", "shared-id"}}, m_token);
    auto wishPath = "/api/wishes/" + formatNumber(wish.json["data"]["id"].get<double>());

    auto intruder = signIn("13700000002");
    EXPECT_EQ(call("GET", "/api/settings", {}, intruder).body, R"({"code":"OK","data":{}})");
    EXPECT_EQ(call("GET", "/api/work-log?all=1&year=2026&month=3", {}, intruder).body,
              R"({"code":"OK","data":{}})");
    EXPECT_EQ(call("GET", "/api/wishes", {}, intruder).body, R"({"code":"OK","data":[]})");
    expectError(call("PUT", wishPath, Json{{"name", "stolen"}}, intruder), 404, "NOT_FOUND");
    expectError(call("DELETE", wishPath, {}, intruder), 404, "NOT_FOUND");
    expectError(call("DELETE", "/api/wishes/shared-id", {}, intruder), 404, "NOT_FOUND");
    // The same client id and the same day in another account are separate rows.
    auto own = call("POST", "/api/wishes",
                    Json{{"name", "B 的愿望"}, {"price", 20}, {"clientId", "shared-id"}}, intruder);
    // B's wish with the same clientId gets its own id, and B's write to the same date starts at
    // revision 1.
    EXPECT_NE(own.json["data"]["id"], wish.json["data"]["id"]);
    auto day = call("PUT", "/api/work-log/2026-03-02", Json{{"minutes", 5}, {"modifiedAt", 2}}, intruder);
    EXPECT_EQ(day.json["revision"], 1);

    // A's wish and A's 60 minutes are unchanged by everything B did.
    auto mine = call("GET", "/api/wishes", {}, m_token);
    EXPECT_EQ(
        toJsonText(mine.json["data"]),
        toJsonText(Json::array(
            {{{"id", wish.json["data"]["id"]}, {"name", "A 的愿望"}, {"price", 10}, {"done", false}}})));
    EXPECT_EQ(call("GET", "/api/work-log?all=1&year=2026&month=3", {}, m_token)
                  .json["data"]["2026-03-02"]["minutes"],
              60);
}

// Each bad request must get its status and code, and none may change what is stored: settings stay
// at revision 1 from the seed write, and no day, wish or nickname appears.
TEST_F(DataApi, RefusesBadBodiesAndKeepsWhatIsStored) {
    struct Case {
        const char* name;
        const char* method;
        const char* path;
        std::string body;
        int status;
        const char* code;
    };
    // Well under the size limit, but deep enough to exhaust a worker's stack if walked recursively.
    const std::string deep =
        R"({"settings":{"a":)" + std::string(20000, '[') + std::string(20000, ']') + R"(},"modifiedAt":1})";
    // The 70 KiB body gets 413, while the 60,000-character wish name in the size-limit test got
    // 400, so the body limit lies between those two sizes. 2026-02-29 does not exist because 2026
    // is not a leap year, and the rejected nickname is 21 characters, one more than 20.
    const Case cases[] = {
        {"too large", "PUT", "/api/settings", std::string(70 * 1024, ' '), 413, "PAYLOAD_TOO_LARGE"},
        {"nested too deep", "PUT", "/api/settings", deep, 400, "BAD_REQUEST"},
        {"not JSON", "PUT", "/api/settings", "{settings:", 400, "BAD_REQUEST"},
        {"a list", "PUT", "/api/settings", "[]", 400, "BAD_REQUEST"},
        {"empty body", "POST", "/api/wishes", "", 400, "BAD_REQUEST"},
        {"settings not a record", "PUT", "/api/settings", R"({"settings":[1],"modifiedAt":1})", 400,
         "BAD_REQUEST"},
        {"settings without time", "PUT", "/api/settings", R"({"settings":{"a":1}})", 400, "BAD_REQUEST"},
        {"time as text", "PUT", "/api/settings", R"({"settings":{"a":1},"modifiedAt":"1"})", 400,
         "BAD_REQUEST"},
        {"negative minutes", "PUT", "/api/work-log/2026-03-01", R"({"minutes":-1,"modifiedAt":1})", 400,
         "BAD_REQUEST"},
        {"minutes as text", "PUT", "/api/work-log/2026-03-01", R"({"minutes":"60","modifiedAt":1})", 400,
         "BAD_REQUEST"},
        {"billing a number", "PUT", "/api/work-log/2026-03-01", R"({"minutes":6,"billing":3,"modifiedAt":1})",
         400, "BAD_REQUEST"},
        {"no such date", "PUT", "/api/work-log/2026-02-29", R"({"minutes":6,"modifiedAt":1})", 400,
         "BAD_REQUEST"},
        {"not a date", "PUT", "/api/work-log/today", R"({"minutes":6,"modifiedAt":1})", 400, "BAD_REQUEST"},
        {"month 13", "GET", "/api/work-log?all=1&year=2026&month=13", "", 400, "BAD_REQUEST"},
        {"no year", "GET", "/api/work-log?all=1&month=3", "", 400, "BAD_REQUEST"},
        {"wish without name", "POST", "/api/wishes", R"({"name":"  ","price":1})", 400, "BAD_REQUEST"},
        {"wish priced 0", "POST", "/api/wishes", R"({"name":"x","price":0})", 400, "BAD_REQUEST"},
        {"wish done as text", "POST", "/api/wishes", R"({"name":"x","price":1,"done":"yes"})", 400,
         "BAD_REQUEST"},
        {"nickname too long", "PUT", "/api/profile",
         R"({"nickname":"一二三四五六七八九十一二三四五六七八九十一"})", 400, "INVALID_NICKNAME"},
        {"nickname a number", "PUT", "/api/profile", R"({"nickname":5})", 400, "INVALID_NICKNAME"},
        // PostgreSQL text cannot hold U+0000, so both backends refuse it instead of one failing inside.
        {"nickname with U+0000", "PUT", "/api/profile", R"({"nickname":"a\u0000b"})", 400,
         "INVALID_NICKNAME"},
        {"wish name with U+0000", "POST", "/api/wishes", R"({"name":"a\u0000b","price":1})", 400,
         "BAD_REQUEST"},
        {"client id with U+0000", "POST", "/api/wishes", R"({"name":"x","price":1,"clientId":"a\u0000"})",
         400, "BAD_REQUEST"},
        {"unknown path", "GET", "/api/nothing", "", 404, "NOT_FOUND"},
        {"wish id not UTF-8", "DELETE", "/api/wishes/\xff\xfe", "", 404, "NOT_FOUND"},
        {"avatar key not UTF-8", "GET", "/avatars/\xff\xfe", "", 404, "NOT_FOUND"},
        {"wrong method", "DELETE", "/api/settings", "", 405, "METHOD_NOT_ALLOWED"},
    };
    // Seeds one settings record first, so the final checks can show that the refusals left it
    // untouched.
    ASSERT_EQ(call("PUT", "/api/settings", Json{{"settings", {{"a", 1}}}, {"modifiedAt", 1}}, m_token).status,
              200);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // callRaw sends the body text as is, so invalid JSON, empty bodies and non-UTF-8 paths
        // reach the service.
        expectError(callRaw(c.method, c.path, c.body, m_token), c.status, c.code);
    }
    EXPECT_EQ(call("GET", "/api/settings", {}, m_token).body,
              R"({"code":"OK","data":{"a":1},"revision":1,"modifiedAt":1})");
    EXPECT_EQ(call("GET", "/api/work-log?all=1&year=2026&month=3", {}, m_token).body,
              R"({"code":"OK","data":{}})");
    EXPECT_EQ(call("GET", "/api/wishes", {}, m_token).body, R"({"code":"OK","data":[]})");
    // The nickname stays empty because neither profile refusal stored anything.
    EXPECT_EQ(call("GET", "/api/me", {}, m_token).json["data"]["nickname"], "");
}

// Each text goes into a nickname (first 20 bytes), a wish name and clientId, a settings key and
// value, and a billing note, and it must come back byte for byte. modifiedAt is 1 plus the text's
// index, so each settings and day write is newer than the last and is applied.
TEST_F(DataApi, SqlMetacharactersAreStoredLiterally) {
    const std::string texts[] = {
        "'; DROP TABLE accounts; --",
        "\" OR \"1\"=\"1",
        "Robert'); DELETE FROM wishes;--",
        "%_\\",
        "$1 $$ ::text",
        "你好'--",
    };
    for (const auto& text : texts) {
        SCOPED_TRACE(text);
        // substr counts bytes; the only multibyte text is 9 bytes long, so no UTF-8 character is
        // cut.
        auto nickname = text.substr(0, 20);
        auto profile = call("PUT", "/api/profile", Json{{"nickname", nickname}}, m_token);
        EXPECT_EQ(profile.json["data"]["nickname"], nickname) << profile.body;
        auto wish =
            call("POST", "/api/wishes", Json{{"name", text}, {"price", 1}, {"clientId", text}}, m_token);
        EXPECT_EQ(wish.json["data"]["name"], text) << wish.body;
        auto settings =
            call("PUT", "/api/settings",
                 Json{{"settings", {{text, text}}}, {"modifiedAt", 1 + (&text - texts)}}, m_token);
        EXPECT_EQ(toJsonText(settings.json["data"]), toJsonText(Json{{text, text}})) << settings.body;
        auto day =
            call("PUT", "/api/work-log/2026-05-01",
                 Json{{"minutes", 1}, {"billing", {{"note", text}}}, {"modifiedAt", 1 + (&text - texts)}},
                 m_token);
        EXPECT_EQ(day.json["data"]["billing"]["note"], text) << day.body;
    }
    // Six distinct clientIds give six wishes, listed in the order written.
    auto wishes = call("GET", "/api/wishes", {}, m_token).json["data"];
    ASSERT_EQ(wishes.size(), std::size(texts));
    for (std::size_t i = 0; i < wishes.size(); ++i) EXPECT_EQ(wishes[i]["name"], texts[i]);
    EXPECT_EQ(call("GET", "/api/me", {}, m_token).json["data"]["phone"], "13700000001");
    // The percent-encoded id "1 OR 1=1" matches no wish.
    expectError(call("DELETE", "/api/wishes/1%20OR%201=1", {}, m_token), 404, "NOT_FOUND");
}

// Smallest well-formed headers of each kind; the service judges the bytes, not the declared type.
const std::string pngBytes = std::string("\x89PNG\r\n\x1a\n", 8) + std::string("\0\0\0\rIHDR", 8);
const std::string jpegBytes = std::string("\xff\xd8\xff\xe0", 4) + "JFIF";
const std::string webpBytes = std::string("RIFF\x10\0\0\0WEBPVP8 ", 16);

// Declared here and defined at the end of the file, so the tests above the definition can use it.
std::string dataUrl(const std::string& type, const std::string& bytes);

// Only png, jpeg and webp are accepted. Each is judged by its content, which must match the
// declared type. Each accepted upload replaces the one before, so the previous URL must then
// answer 404. Served avatars carry the detected type and nosniff.
TEST_F(DataApi, AvatarsAreCheckedByContentAndServedFromTheServiceOrigin) {
    struct Case {
        const char* name;
        std::string image;
        int status;
        const char* code;
        const char* type; // the content type it is served with, when accepted
    };
    const Case cases[] = {
        {"png", dataUrl("image/png", pngBytes), 200, "OK", "image/png"},
        {"jpeg", dataUrl("image/jpeg", jpegBytes), 200, "OK", "image/jpeg"},
        {"webp", dataUrl("image/webp", webpBytes), 200, "OK", "image/webp"},
        {"html declared as png", dataUrl("image/png", "<html><script>alert(1)</script>"), 400,
         "INVALID_IMAGE", ""},
        {"png declared as jpeg", dataUrl("image/jpeg", pngBytes), 400, "INVALID_IMAGE", ""},
        {"gif", dataUrl("image/gif", "GIF89a\x01\0\x01\0"), 400, "INVALID_IMAGE", ""},
        {"not base64", "data:image/png;base64,@@@@", 400, "INVALID_IMAGE", ""},
        {"not a data URL", "https://example.com/a.png", 400, "INVALID_IMAGE", ""},
        {"over 1 MiB", dataUrl("image/png", pngBytes + std::string(1024 * 1024, 'x')), 413, "IMAGE_TOO_LARGE",
         ""},
    };
    std::string previous;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto answer = call("POST", "/api/profile/avatar", Json{{"image", c.image}}, m_token);
        if (c.status != 200) {
            expectError(answer, c.status, c.code);
            continue;
        }
        ASSERT_EQ(answer.status, 200) << answer.body;
        std::string url = answer.json["data"]["avatar_url"];
        // rfind at position 0 tests that the URL starts with the service origin followed by
        // /avatars/.
        ASSERT_EQ(url.rfind(m_service->origin() + "/avatars/", 0), 0u) << url;
        EXPECT_EQ(call("GET", "/api/me", {}, m_token).json["data"]["avatar_url"], url);
        // The origin is cut off to leave the path, and no token is passed, so the image is read
        // without signing in.
        auto image = callRaw("GET", url.substr(m_service->origin().size()), "");
        EXPECT_EQ(image.status, 200);
        EXPECT_EQ(image.headers["content-type"], c.type);
        EXPECT_EQ(image.headers["x-content-type-options"], "nosniff");
        if (!previous.empty()) {
            EXPECT_EQ(callRaw("GET", previous, "").status, 404) << "a replaced avatar is gone";
        }
        // Kept as a path for the next accepted case's 404 check.
        previous = url.substr(m_service->origin().size());
    }
}

// Fills every kind of record, then checks that the export holds each one, including the avatar as
// the same data URL that was uploaded and the sessions without their tokens.
TEST_F(DataApi, ExportHoldsEverythingButTokens) {
    ASSERT_EQ(call("PUT", "/api/profile", Json{{"nickname", "小王"}}, m_token).status, 200);
    ASSERT_EQ(
        call("POST", "/api/profile/avatar", Json{{"image", dataUrl("image/png", pngBytes)}}, m_token).status,
        200);
    ASSERT_EQ(
        call("PUT", "/api/settings", Json{{"settings", {{"payday", 10}}}, {"modifiedAt", 7}}, m_token).status,
        200);
    ASSERT_EQ(
        call("PUT", "/api/work-log/2026-03-02", Json{{"minutes", 480}, {"modifiedAt", 8}}, m_token).status,
        200);
    ASSERT_EQ(call("POST", "/api/wishes", Json{{"name", "相机"}, {"price", 5000}}, m_token).status, 200);

    auto exported = call("GET", "/api/account/export", {}, m_token);
    ASSERT_EQ(exported.status, 200) << exported.body;
    const auto& data = exported.json["data"];
    EXPECT_EQ(data["account"]["nickname"], "小王");
    EXPECT_EQ(data["account"]["phone"], "13700000001");
    EXPECT_EQ(toJsonText(data["settings"]), R"({"data":{"payday":10},"revision":1,"modifiedAt":7})");
    EXPECT_EQ(toJsonText(data["workLog"]), R"({"2026-03-02":{"minutes":480,"revision":1,"modifiedAt":8}})");
    EXPECT_EQ(data["wishes"][0]["name"], "相机");
    EXPECT_EQ(data["avatar"]["contentType"], "image/png");
    EXPECT_EQ(data["avatar"]["image"], dataUrl("image/png", pngBytes));
    // The session token's text must appear nowhere in the exported body.
    EXPECT_EQ(exported.body.find(m_token), std::string::npos);
    EXPECT_FALSE(data["sessions"][0].contains("token"));
}

TEST_F(DataApi, HealthCheckAnswersWithoutSignIn) {
    EXPECT_EQ(call("GET", "/healthz").body, R"({"code":"OK","data":{"status":"ok"}})");
}

// HEAD and GET are sent together on one connection. The HEAD answer must declare the GET body's
// Content-Length yet send no body, so the next status line follows right after its blank line.
// Connection: close on the GET lets readUntilClosed end.
TEST_F(DataApi, HeadOfTheHealthCheckAnswersLikeGetWithoutABody) {
    RawConnection connection(m_service->port());
    connection.write("HEAD /healthz HTTP/1.1\r\nHost: x\r\n\r\nGET /healthz HTTP/1.1\r\nHost: "
                     "x\r\nConnection: close\r\n\r\n");
    auto received = connection.readUntilClosed(std::chrono::seconds(5)).bytes;
    const std::string get = R"({"code":"OK","data":{"status":"ok"}})";
    EXPECT_EQ(received.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << received;
    EXPECT_NE(received.find("Content-Length: " + std::to_string(get.size()) + "\r\n\r\nHTTP/1.1 200 OK"),
              std::string::npos)
        << "no body between the HEAD answer and the next: " << received;
    // The connection ends with exactly the GET body.
    EXPECT_EQ(received.substr(received.size() - get.size()), get);
}

// Base64 with the standard alphabet: each group of up to three bytes becomes four characters, with
// '=' for each missing byte. For example, an 8-byte input makes groups at 0, 3 and 6; the last
// group has two bytes, so it ends in one '=' and the text after the comma is 12 characters.
std::string dataUrl(const std::string& type, const std::string& bytes) {
    static constexpr std::string_view base64Alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text = "data:" + type + ";base64,";
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // The first byte fills bits 16 to 23; bytes past the end stay zero and only show up as
        // padding.
        unsigned triple = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) triple |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) triple |= static_cast<unsigned char>(bytes[i + 2]);
        text += base64Alphabet[(triple >> 18) & 63];
        text += base64Alphabet[(triple >> 12) & 63];
        text += i + 1 < bytes.size() ? base64Alphabet[(triple >> 6) & 63] : '=';
        text += i + 2 < bytes.size() ? base64Alphabet[triple & 63] : '=';
    }
    return text;
}

} // namespace
} // namespace wt::service::testing
