/*
 * Tests the session's named methods through the fixture's call: saving, resetting and refusing
 * salary parameters, failed writes, parameter checks, removed names, manual and automatic work-log
 * days, slacking off, theme, snapshot, test clock and dialogs. Where it can, each test checks
 * three things together: the answer, the pushes that go with it, and the raw stored value. That
 * way a refused call is shown to leave both the store and the pushed state untouched.
 */
#include "tests/bridge/bridge_fixture.hpp"

#include "engine/salary_params.hpp"

namespace wt::testing {
namespace {

// Wednesday 4 March 2026, the day the fixture's clock starts on.
constexpr CivilDate today{2026, 3, 4};

// Builds the shape that call gives back for a refused method.
Json error(std::string_view code, std::string_view message) {
    return Json{{"error", {{"code", std::string(code)}, {"message", std::string(message)}}}};
}

using MethodsTest = BridgeFixture;

TEST_F(MethodsTest, ARefusedSaveAnswersItsCodeAndMessageAndChangesNothing) {
    Json payDay = toJson(defaultParams());
    payDay["payDay"] = 0;
    Json nightShift = toJson(defaultParams());
    // The second case sets an end time earlier than the default start, which must be refused.
    nightShift["workEnd"] = "08:00";
    const struct {
        const char* name;
        Json record;
        const char* message;
    } cases[] = {
        {"pay day 0", payDay, "发薪日须为1到31日"},
        {"end before start", nightShift, "下班时间须晚于上班时间，当前暂不支持跨夜班"},
        {"not a record", Json::array(), "计薪方式、排班或形象选项无效"},
    };
    // Drains the pushes made during fixture setup, so the emptiness check below sees only each
    // call's own pushes.
    takePushes("params");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(call("params.apply", {{"params", c.record}}), error("INVALID_ARGUMENT", c.message));
        EXPECT_TRUE(takePushes("params").empty());
        // The key stays absent: a refused save writes nothing, not even the defaults.
        EXPECT_EQ(raw("salary_params"), "(absent)");
        // With nothing stored, the snapshot still falls back to the defaults.
        EXPECT_EQ(call("state.snapshot")["params"], toJson(defaultParams()));
    }
}

TEST_F(MethodsTest, AFailedWriteAnswersTheStoresCodeAndMessage) {
    Json record = toJson(defaultParams());
    record["payDay"] = 10;
    ASSERT_EQ(call("params.apply", {{"params", record}})["payDay"], 10);
    // From here on, every write of salary_params aborts inside the database. One save has already
    // succeeded, so the test can tell that its value was kept.
    refuseWritesOf("salary_params", "database or disk is full");
    record["payDay"] = 12;
    EXPECT_EQ(call("params.apply", {{"params", record}}),
              error("FAILED_PRECONDITION", "database or disk is full"));
    // reset also writes the key, so it fails with the same code and message.
    EXPECT_EQ(call("params.reset"), error("FAILED_PRECONDITION", "database or disk is full"));
    // payDay 10 from the first save remains, so the failed writes changed neither the store nor
    // the session's copy.
    EXPECT_EQ(call("state.snapshot")["params"]["payDay"], 10);
}

TEST_F(MethodsTest, AnAcceptedSaveAnswersAndPushesTheStoredRecord) {
    Json record = toJson(defaultParams());
    record["payDay"] = 10;
    record["isOvertime"] = true;
    record["overtimeType"] = "hour";
    // With hourly overtime on at a rate of 0, the stored record comes back with isOvertime false,
    // so the answer differs from the request.
    record["overtimeHourly"] = 0;
    takePushes("params");
    const Json stored = call("params.apply", {{"params", record}});
    EXPECT_EQ(stored["payDay"], 10);
    EXPECT_EQ(stored["isOvertime"], false) << "overtime paid at 0 per hour is stored switched off";
    // The push carries the stored record, not the one that was sent.
    EXPECT_EQ(takePushes("params"), std::vector<Json>{stored});
    EXPECT_EQ(call("params.reset"), toJson(defaultParams()));
}

// Each message names the member at fault. The cases cover wrong types, an impossible date such as
// 30 February, a number where a date key is expected, negative or text minutes, month 13, and
// months of the wrong shape.
TEST_F(MethodsTest, BadParamsAnswerInvalidArgumentNamingTheMember) {
    const struct {
        const char* method;
        Json params;
        const char* message;
    } cases[] = {
        {"params.apply", Json::object(), "params is missing"},
        {"fishing.set", {{"isFishing", "yes"}}, "isFishing must be true or false"},
        {"theme.set", Json::object(), "isDark must be true or false"},
        {"workLog.apply", {{"date", "2026-02-30"}, {"minutes", 60}}, "date must be a date key YYYY-MM-DD"},
        {"workLog.apply", {{"date", 20260304}, {"minutes", 60}}, "date must be a date key YYYY-MM-DD"},
        {"workLog.apply",
         {{"date", "2026-03-04"}, {"minutes", -1}},
         "minutes must be a number of at least 0"},
        {"workLog.apply",
         {{"date", "2026-03-04"}, {"minutes", "60"}},
         "minutes must be a number of at least 0"},
        {"workLog.month", {{"month", "2026-13"}}, "month must be a month YYYY-MM"},
        {"workLog.month", {{"month", "2026-3"}}, "month must be a month YYYY-MM"},
        {"workLog.month", {{"month", "2026-03-01"}}, "month must be a month YYYY-MM"},
        {"dialog.saveText", {{"title", "导出"}}, "text must be a text"},
        {"test.setClock", {{"now", "soon"}}, "now must be a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + toJsonText(c.params));
        EXPECT_EQ(call(c.method, c.params), error("INVALID_ARGUMENT", c.message));
    }
    // None of the refused calls stored a work log or slacking state.
    EXPECT_EQ(raw("work_log"), "(absent)");
    EXPECT_EQ(raw("fishing_state"), "(absent)");
}

// Old method names are answered NOT_FOUND, like any other unknown name.
TEST_F(MethodsTest, TheRemovedNamesAreUnknown) {
    for (const char* name : {"applyParams", "applyDefaultParams", "applyFishing", "applyWorkLog",
                             "resumeAutomaticToday", "reloadParams", "reloadWorkLog", "setDark"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(call(name), error("NOT_FOUND", std::string("method not found: ") + name));
    }
}

TEST_F(MethodsTest, AManualDayIsAnsweredAndPushedAloneAndTheMonthAskedFor) {
    takePushes("workDay");
    // The dates sit on either side of month ends, so the month query below must pick out only the
    // two March days.
    for (const char* date : {"2026-02-28", "2026-03-01", "2026-03-31", "2026-04-01"}) {
        // 90.4 minutes is stored as the whole number 90 and marked manual.
        const Json entry = call("workLog.apply", {{"date", date}, {"minutes", 90.4}});
        EXPECT_EQ(entry["minutes"], 90);
        EXPECT_EQ(entry["billing"]["manual"], true);
        // Each apply pushes only the day it changed, paired with its date.
        const std::vector<Json> pushed = takePushes("workDay");
        EXPECT_EQ(pushed, (std::vector<Json>{{{"date", date}, {"entry", entry}}}))
            << "one day, never the whole log";
    }
    const Json march = call("workLog.month", {{"month", "2026-03"}});
    std::vector<std::string> days;
    // The month answer is an object keyed by date, and its keys must be exactly the two March
    // days.
    for (const auto& [day, entry] : march.items()) days.push_back(day);
    EXPECT_EQ(days, (std::vector<std::string>{"2026-03-01", "2026-03-31"}));
    // Each day in the month answer equals what the store holds for that day.
    EXPECT_EQ(march["2026-03-01"], m_store->get("work_log")["2026-03-01"]);
    // A month with no records answers an empty object, not an error.
    EXPECT_EQ(call("workLog.month", {{"month", "2025-03"}}), Json::object());
    // The snapshot does not carry the work log; the log is fetched one month at a time.
    EXPECT_FALSE(call("state.snapshot").contains("workLog"));
}

// With the default 09:00 start, 09:00:20 has no whole minute yet, 09:01:00 stores and pushes 1,
// and a second refresh within the same minute writes and pushes nothing. At lunch nothing new is
// recorded, and after work the full 480-minute day is stored once.
TEST_F(MethodsTest, TheCoreRecordsTodayOncePerWholeMinuteWhileWorkingOrAfter) {
    const struct {
        const char* name;
        std::int64_t at;
        const char* recorded; // the minutes stored for today afterwards, or "(none)"
        bool pushed;
    } steps[] = {
        {"before work", localInstant(today, 8, 59, 59), "(none)", false},
        {"work begun, no whole minute yet", localInstant(today, 9, 0, 20), "(none)", false},
        {"the first minute", localInstant(today, 9, 1, 0), "1", true},
        {"the same minute again", localInstant(today, 9, 1, 40), "1", false},
        {"the next minute", localInstant(today, 9, 2, 0), "2", true},
        {"lunch", localInstant(today, 12, 30), "2", false},
        {"after work", localInstant(today, 18, 30), "480", true},
        {"after work, later", localInstant(today, 20, 0), "480", false},
    };
    takePushes("workDay");
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        // Each step moves the pinned clock and refreshes once, then reads the stored value and the
        // pushes straight away.
        m_clock.set(step.at);
        const Json refresh = call("clock.refresh");
        ASSERT_FALSE(refresh.contains("error")) << toJsonText(refresh);
        const Json stored = m_store->get("work_log");
        // Minutes are compared as JSON text, so a stored 1.0 would not pass for 1.
        EXPECT_EQ(stored.contains("2026-03-04") ? toJsonText(stored["2026-03-04"]["minutes"]) : "(none)",
                  step.recorded);
        const std::vector<Json> pushed = takePushes("workDay");
        ASSERT_EQ(pushed.size(), step.pushed ? 1u : 0u);
        if (step.pushed) {
            EXPECT_EQ(pushed[0]["date"], "2026-03-04");
            EXPECT_EQ(pushed[0]["entry"]["billing"]["manual"], false) << "an automatic record";
            EXPECT_EQ(toJsonText(pushed[0]["entry"]["minutes"]), step.recorded);
        }
    }
}

TEST_F(MethodsTest, TheAutomaticRecordNeverOverwritesADayRecordedByHand) {
    const Json manual = call("workLog.apply", {{"date", "2026-03-04"}, {"minutes", 300}});
    const std::string stored = raw("work_log");
    // Refreshes during work and after work must each report manualToday and leave the stored log
    // byte for byte unchanged.
    for (const auto& [hours, minutes] : {std::pair{10, 30}, std::pair{11, 0}, std::pair{18, 30}}) {
        SCOPED_TRACE(hours);
        m_clock.set(localInstant(today, hours, minutes));
        const Json refresh = call("clock.refresh");
        EXPECT_EQ(refresh["manualToday"], true);
        EXPECT_EQ(raw("work_log"), stored);
    }
    EXPECT_EQ(call("workLog.month", {{"month", "2026-03"}})["2026-03-04"], manual);

    // At 10:30, resumeAutomatic answers null and replaces the day with an automatic record: 09:00
    // to 10:30 is 90 minutes.
    m_clock.set(localInstant(today, 10, 30));
    EXPECT_EQ(call("workLog.resumeAutomatic"), Json(nullptr));
    const std::vector<Json> pushed = takePushes("workDay");
    ASSERT_FALSE(pushed.empty());
    EXPECT_EQ(pushed.back()["entry"]["minutes"], 90);
    EXPECT_EQ(pushed.back()["entry"]["billing"]["manual"], false);
    // The hand-entered 300 minutes are kept under a separate history key.
    EXPECT_EQ(m_store->get("manual_work_history")["2026-03-04"]["minutes"], 300);
}

TEST_F(MethodsTest, SlackingOffAndTheThemeAnswerAndPushTheirValues) {
    m_clock.set(localInstant(today, 10, 0));
    takePushes("fishing");
    const Json fishing = call("fishing.set", {{"isFishing", true}});
    // startAt is the pinned clock's instant at the moment slacking began.
    EXPECT_EQ(fishing, Json({{"isFishing", true}, {"startAt", localInstant(today, 10, 0)}}));
    EXPECT_EQ(takePushes("fishing"), std::vector<Json>{fishing});

    EXPECT_EQ(call("theme.set", {{"isDark", true}}), true);
    EXPECT_EQ(takePushes("isDark"), std::vector<Json>{true});
    // The theme is stored as the JSON text "dark", not as a boolean.
    EXPECT_EQ(raw("theme_mode"), R"("dark")");
    const Json snapshot = call("state.snapshot");
    EXPECT_EQ(snapshot["params"], toJson(defaultParams()));
    EXPECT_EQ(snapshot["fishing"], fishing);
    EXPECT_EQ(snapshot["isDark"], true);
}

// The interface's first call draws the clock page: the snapshot carries the tick and the refresh of
// its own instant.
TEST_F(MethodsTest, TheSnapshotCarriesTheClockFiguresOfItsInstant) {
    Json params = toJson(defaultParams());
    // A salary is set so that the earned amount at 10:30 is above zero.
    params["monthlySalary"] = 10875;
    call("params.apply", {{"params", params}});
    m_clock.set(localInstant(today, 10, 30));
    const Json snapshot = call("state.snapshot");
    // Both sides come from the same pinned instant, so the snapshot's clock figures must equal
    // separate calls made after it.
    EXPECT_EQ(snapshot["clock"]["tick"], call("clock.tick"));
    EXPECT_EQ(snapshot["clock"]["refresh"], call("clock.refresh"));
    EXPECT_GT(snapshot["clock"]["tick"]["earnedAmount"].get<double>(), 0);
}

TEST_F(MethodsTest, TheTestClockAndTheDialogsAnswer) {
    // test.setClock sets the pinned clock, as the next refresh's now shows.
    EXPECT_EQ(call("test.setClock", {{"now", localInstant(today, 11, 0)}}), Json(nullptr));
    EXPECT_EQ(call("clock.refresh")["now"], localInstant(today, 11, 0));
    EXPECT_EQ(call("dialog.message", {{"text", "你好"}}), Json(nullptr));
    // AnsweringServices keeps messages, confirms with true and reports every save as saved.
    EXPECT_EQ(m_services.messages, std::vector<std::string>{"你好"});
    EXPECT_EQ(call("dialog.confirm", {{"text", "确定？"}}), true);
    EXPECT_EQ(call("dialog.saveText", {{"text", "{}"}}), "saved");
    EXPECT_TRUE(call("app.version").is_string());
}

} // namespace
} // namespace wt::testing
