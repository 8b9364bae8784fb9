/*
 * Tests the page-level methods: extra income and wishlist entries, the overview and settings
 * figures, and trades. Where rates matter, a test first sets a monthly pay through payMonthly. It
 * then checks answers, pushes of the params record, and stored keys. Refused inputs are shown to
 * answer one user-facing message and to leave the store unchanged.
 */
#include "tests/bridge/bridge_fixture.hpp"

#include "engine/money_format.hpp"
#include "engine/month_summary.hpp"
#include "engine/salary_params.hpp"

namespace wt::testing {
namespace {

// Every refusal in this file uses INVALID_ARGUMENT, so only the message varies.
Json error(std::string_view message) {
    return Json{{"error", {{"code", "INVALID_ARGUMENT"}, {"message", std::string(message)}}}};
}

class PageMethodsTest : public BridgeFixture {
  protected:
    // Monthly pay of 21750 on the default schedule: 125 an hour, 1000 a day.
    void payMonthly() {
        Json record = toJson(defaultParams());
        // 21750 over 21.75 working days is 1000 a day, and over 8 hours that is 125 an hour.
        record["monthlySalary"] = 21750;
        ASSERT_EQ(call("params.apply", {{"params", record}})["monthlySalary"], 21750);
        // The save's push is drained so each test's push checks start empty.
        takePushes("params");
    }
};

TEST_F(PageMethodsTest, RefusedExtraIncomeAnswersTheOneMessageAndStoresNothing) {
    // 1001 characters, one more than the longest note accepted in the next test.
    const std::string longNote(1001, 'x');
    const struct {
        const char* name;
        Json params;
        const char* message;
    } cases[] = {
        {"empty", {{"amount", ""}, {"date", "2026-03-01"}}, "请输入有效金额"},
        {"missing", {{"date", "2026-03-01"}}, "请输入有效金额"},
        {"abc", {{"amount", "abc"}, {"date", "2026-03-01"}}, "请输入有效金额"},
        {"-5", {{"amount", "-5"}, {"date", "2026-03-01"}}, "请输入有效金额"},
        {"0", {{"amount", 0}, {"date", "2026-03-01"}}, "请输入有效金额"},
        {"1e309", {{"amount", "1e309"}, {"date", "2026-03-01"}}, "请输入有效金额"},
        {"NaN", {{"amount", "NaN"}, {"date", "2026-03-01"}}, "请输入有效金额"},
        {"0x10", {{"amount", "0x10"}, {"date", "2026-03-01"}}, "请输入有效金额"},
        {"a list", {{"amount", Json::array({5})}, {"date", "2026-03-01"}}, "请输入有效金额"},
        {"above 1e9", {{"amount", 2000000000}, {"date", "2026-03-01"}}, "外快记录格式无效"},
        {"1e20", {{"amount", "1e20"}, {"date", "2026-03-01"}}, "外快记录格式无效"},
        {"long note", {{"amount", 5}, {"note", longNote}, {"date", "2026-03-01"}}, "外快记录格式无效"},
        {"2024-02-30", {{"amount", 5}, {"date", "2024-02-30"}}, "外快记录格式无效"},
        {"no date", {{"amount", 5}}, "外快记录格式无效"},
    };
    // Extra income lives inside the params record. Amounts that are not a positive, finite plain
    // decimal, whether given as text or as a number, get the first message. Well-formed amounts
    // over the limit (2e9 and 1e20 here), an over-long note, and a bad or missing date get the
    // second.
    takePushes("params");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(call("extraIncome.add", c.params), error(c.message));
        // salary_params stays absent after each refusal, so nothing was written.
        EXPECT_EQ(raw("salary_params"), "(absent)");
        EXPECT_TRUE(takePushes("params").empty());
    }
}

TEST_F(PageMethodsTest, ExtraIncomeIsAddedAndRemovedThroughTheSettingsRecord) {
    // A right-to-left note as raw UTF-8 bytes, expected back unchanged.
    const std::string rightToLeft = "\xD7\xA2\xD7\x9E\xD7\x9C\xD7\x94"; // Hebrew
    const struct {
        const char* name;
        Json amount;
        std::string note;
        double stored;
        // Text amounts are trimmed and parsed ("1234.5", " 7 "). An empty note is replaced by a
        // default note, and a 1000-character note is the longest kept.
        std::string storedNote;
    } cases[] = {
        {"typed text, empty note", "1234.5", "", 1234.5, "提成/绩效"},
        {"a number, emoji", 88, "🧧 红包", 88, "🧧 红包"},
        {"right to left", " 7 ", rightToLeft, 7, rightToLeft},
        {"the most a note holds", 1, std::string(1000, 'n'), 1, std::string(1000, 'n')},
    };
    takePushes("params");
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Json stored =
            call("extraIncome.add", {{"amount", c.amount}, {"note", c.note}, {"date", "2026-03-01"}});
        const Json& item = stored["extraIncome"].back();
        EXPECT_EQ(item["amount"], c.stored);
        EXPECT_EQ(item["note"], c.storedNote);
        // Ids are the clock's milliseconds as text. With the clock pinned, each later add takes
        // the next free millisecond, so the add with index n gets nowMs + n.
        EXPECT_EQ(item["id"], std::to_string(m_clock.nowMs() + n++))
            << "ids taken move to the next millisecond";
        EXPECT_EQ(takePushes("params"), std::vector<Json>{stored});
    }
    // Removes the first add, whose id is nowMs. Three entries remain, with the emoji entry now
    // first.
    const Json afterRemove = call("extraIncome.remove", {{"id", std::to_string(m_clock.nowMs())}});
    EXPECT_EQ(afterRemove["extraIncome"].size(), 3u);
    EXPECT_EQ(afterRemove["extraIncome"][0]["note"], "🧧 红包");
    // Each answer is the whole stored params record, the same one the snapshot shows.
    EXPECT_EQ(call("state.snapshot")["params"], afterRemove);
    // An id given as a number is refused rather than matched.
    EXPECT_EQ(call("extraIncome.remove", {{"id", 5}}), error("id must be a text"));
}

TEST_F(PageMethodsTest, WishlistCallsJudgeEveryFieldAndAnswerTheList) {
    payMonthly();
    const struct {
        const char* name;
        Json params;
        const char* message;
    } refused[] = {
        {"empty name", {{"name", ""}, {"price", "10"}}, "请输入愿望名称"},
        {"blank name", {{"name", "   "}, {"price", "10"}}, "请输入愿望名称"},
        {"no name", {{"price", "10"}}, "请输入愿望名称"},
        {"empty price", {{"name", "书"}, {"price", ""}}, "请输入有效价格"},
        {"abc", {{"name", "书"}, {"price", "abc"}}, "请输入有效价格"},
        {"-5", {{"name", "书"}, {"price", "-5"}}, "请输入有效价格"},
        {"1e309", {{"name", "书"}, {"price", "1e309"}}, "请输入有效价格"},
        {"NaN", {{"name", "书"}, {"price", "NaN"}}, "请输入有效价格"},
        {"0x10", {{"name", "书"}, {"price", "0x10"}}, "请输入有效价格"},
        {"0", {{"name", "书"}, {"price", 0}}, "请输入有效价格"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(call("wishlist.add", c.params), error(c.message));
        // A refusal never creates the wishlist key.
        EXPECT_EQ(raw("wishlist"), "(absent)");
    }
    const Json added = call("wishlist.add", {{"name", "新手机"}, {"price", "100"}});
    // The list is answered together with the hourly rate of 125 set by payMonthly.
    EXPECT_EQ(added, (Json{{"hourlyRate", 125},
                           {"items",
                            {{{"id", std::to_string(m_clock.nowMs())},
                              {"name", "新手机"},
                              {"price", 100},
                              {"done", false}}}}}));
    call("wishlist.add", {{"name", std::string(10000, 'w')}, {"price", 1e20}});
    // This is the first item's id, because the second add took the next millisecond. Toggling it
    // marks items[0] done, and removing it leaves only the item priced 1e20.
    const std::string id = std::to_string(m_clock.nowMs());
    EXPECT_EQ(call("wishlist.toggle", {{"id", id}})["items"][0]["done"], true);
    const Json removed = call("wishlist.remove", {{"id", id}});
    ASSERT_EQ(removed["items"].size(), 1u);
    EXPECT_EQ(removed["items"][0]["price"], 1e20);
    EXPECT_EQ(call("wishlist.list"), removed);
    // An unknown id changes nothing and still answers the list.
    EXPECT_EQ(call("wishlist.toggle", {{"id", "nobody"}}), removed);
}

TEST_F(PageMethodsTest, OverviewFiguresAreTheEnginesOnAWorkdayAndAHoliday) {
    payMonthly();
    const struct {
        const char* name;
        std::int64_t now;
        int month;
        int monthLength;
        // Counted to payday 15: 15 − 4 = 11 in March and 15 − 1 = 14 in October.
        int daysToPayday;
        // At 10:30, 1.5 hours × 125 = 187.50 on the workday, and nothing on the holiday.
        const char* todayAmount;
        // Counts today: Monday, Tuesday and Wednesday make 3.
        int daysWorked;
    } cases[] = {
        // Wednesday 4 March 2026 at 10:30: Monday and Tuesday behind, an hour and a half worked.
        {"workday", localInstant({2026, 3, 4}, 10, 30), 3, 31, 11, "187.50", 3},
        // National Day, Thursday 1 October 2026: nothing earned today.
        {"holiday", localInstant({2026, 10, 1}, 10, 30), 10, 31, 14, "0.00", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        call("test.setClock", {{"now", c.now}});
        const Json figures = call("overview.refresh");
        SalaryParams params = defaultParams();
        params.monthlySalary = 21750;
        // The expected month figures come from the engine itself, with the same params and an
        // empty log, so the bridge must pass them through unchanged.
        const MonthSummary month = monthSummary(params, ZonedInstant(c.now), WorkLog{});
        EXPECT_EQ(figures["monthAmount"], formatMoney(month.monthAmount));
        EXPECT_EQ(figures["estimated"], month.estimated);
        EXPECT_EQ(figures["workHours"], month.workHours);
        EXPECT_EQ(figures["daysWorked"], c.daysWorked);
        EXPECT_EQ(figures["year"], 2026);
        EXPECT_EQ(figures["month"], c.month);
        EXPECT_EQ(figures["monthLength"], c.monthLength);
        EXPECT_EQ(figures["daysToPayday"], c.daysToPayday);
        EXPECT_EQ(figures["todayAmount"], c.todayAmount);
        EXPECT_EQ(figures["dailyPay"], "1,000.00");
        EXPECT_EQ(figures["hourlyRate"], 125);
        EXPECT_EQ(figures["hourly"], false);
        EXPECT_EQ(figures["scheduleName"], "双休");
        EXPECT_EQ(figures["payDay"], 15);
    }
}

TEST_F(PageMethodsTest, SettingsFiguresAndTrades) {
    payMonthly();
    const Json figures = call("settings.figures");
    EXPECT_EQ(figures["hourlyRate"], 125);
    EXPECT_EQ(figures["dailyWorkMinutes"], 480);
    EXPECT_EQ(figures["lunchBreakMinutes"], 60);
    // 21.75 working days a month is the divisor behind 1000 a day.
    EXPECT_EQ(figures["workDaysPerMonth"], 21.75);
    EXPECT_EQ(figures["trades"].size(), 6u);
    EXPECT_EQ(figures["trades"][0]["key"], "office");

    // Applying a trade changes that trade's fields (delivery has no lunch) but keeps the amounts.
    const Json delivery = call("settings.applyTrade", {{"jobType", "delivery"}});
    EXPECT_EQ(delivery["jobType"], "delivery");
    EXPECT_EQ(delivery["hasLunch"], false);
    EXPECT_EQ(delivery["monthlySalary"], 21750) << "amounts stay";
    // An unknown trade key is refused with a message naming jobType.
    EXPECT_EQ(call("settings.applyTrade", {{"jobType", "pilot"}}), error("jobType names no trade"));
    EXPECT_EQ(call("state.snapshot")["params"], delivery);
}

} // namespace
} // namespace wt::testing
