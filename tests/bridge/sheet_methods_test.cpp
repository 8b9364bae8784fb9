/*
 * Tests the calendar, income-month and clock-refresh methods on a session whose params carry a
 * monthly salary of 10875, saved in the constructor before each test body runs. Each test pins its
 * own instant and records days by hand where it needs them.
 */
#include "tests/bridge/bridge_fixture.hpp"

#include "engine/salary_params.hpp"

namespace wt::testing {
namespace {

class SheetMethodsTest : public BridgeFixture {
  protected:
    SheetMethodsTest() {
        Json record = toJson(defaultParams());
        record["monthlySalary"] = 10875;
        EXPECT_FALSE(call("params.apply", {{"params", record}}).contains("error"));
    }
};

TEST_F(SheetMethodsTest, TheCalendarMonthCrossesYearEndsAndKeepsTodaysCell) {
    // Today is 15 December 2026, so every month asked for carries that day as its today cell.
    m_clock.set(localInstant({2026, 12, 15}, 10, 0));
    ASSERT_FALSE(call("workLog.apply", {{"date", "2027-01-04"}, {"minutes", 450}}).contains("error"));
    const struct {
        const char* month;
        const char* firstKey; // Monday of the first row
        std::size_t cells;
        // Rows start on Monday. December 2026 begins on a Tuesday, so its grid opens on 30
        // November and needs 1 + 31 = 32 cells, which is 5 rows. November begins on a Sunday, so 6
        // + 30 = 36 cells need 6 rows, which is 42.
        const char* workedKey;
    } cases[] = {
        {"2026-12", "2026-11-30", 35, ""},
        {"2027-01", "2026-12-28", 35, "2027-01-04"},
        {"2026-11", "2026-10-26", 42, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.month);
        const Json grid = call("calendar.month", {{"month", c.month}});
        ASSERT_FALSE(grid.contains("error")) << toJsonText(grid);
        EXPECT_EQ(grid["headers"], Json({"一", "二", "三", "四", "五", "六", "日"}));
        ASSERT_EQ(grid["cells"].size(), c.cells);
        EXPECT_EQ(grid["cells"][0]["key"], c.firstKey);
        EXPECT_EQ(grid["cells"][0]["inMonth"], false);
        EXPECT_EQ(grid["today"]["key"], "2026-12-15");
        EXPECT_EQ(grid["today"]["isToday"], true);
        for (const Json& cell : grid["cells"]) {
            if (cell["key"] != c.workedKey) continue;
            EXPECT_EQ(cell["hasWork"], true);
            EXPECT_EQ(cell["workMinutes"], 450);
            // 450 minutes is 7 hours 30 minutes.
            EXPECT_EQ(cell["workText"], "7小时30分钟");
        }
    }
    EXPECT_EQ(call("calendar.month", {{"month", "2026-13"}})["error"]["code"], "INVALID_ARGUMENT");
}

TEST_F(SheetMethodsTest, TheIncomeMonthHasEveryDayWithPastRecordsTodayLiveAndNothingLater) {
    m_clock.set(localInstant({2026, 3, 4}, 10, 30));
    ASSERT_FALSE(call("workLog.apply", {{"date", "2026-03-02"}, {"minutes", 450}}).contains("error"));
    ASSERT_FALSE(call("workLog.apply", {{"date", "2026-03-20"}, {"minutes", 60}}).contains("error"));
    // income.month takes no month; it answers the pinned clock's month.
    const Json income = call("income.month");
    ASSERT_FALSE(income.contains("error")) << toJsonText(income);
    EXPECT_EQ(income["year"], 2026);
    EXPECT_EQ(income["month"], 3);
    const Json& days = income["days"];
    // One entry for every day of March, with index 0 being the 1st.
    ASSERT_EQ(days.size(), 31u);
    EXPECT_EQ(days[1]["key"], "2026-03-02");
    EXPECT_EQ(days[1]["minutes"], 450);
    EXPECT_GT(days[1]["amount"].get<double>(), 0);
    EXPECT_EQ(days[1]["estimated"], false) << "a record made here carries its billing";
    EXPECT_EQ(days[0]["amount"], 0) << "a past day without a record";
    EXPECT_EQ(days[3]["isToday"], true);
    // Today's amount is the live tick's earned amount, not a stored record.
    EXPECT_EQ(days[3]["amount"], call("clock.tick")["earnedAmount"]);
    EXPECT_EQ(days[19]["minutes"], 60);
    EXPECT_EQ(days[19]["amount"], 0) << "a later day earns nothing yet";
    EXPECT_TRUE(income["totalText"].is_string());
}

TEST_F(SheetMethodsTest, TheRefreshCarriesTheWorkerAndTheDayClass) {
    m_clock.set(localInstant({2026, 3, 4}, 10, 30));
    const Json refresh = call("clock.refresh");
    ASSERT_FALSE(refresh.contains("error")) << toJsonText(refresh);
    EXPECT_EQ(refresh["dayKind"], "workday");
    EXPECT_EQ(refresh["calendarKind"], "weekday");
    // The worker image comes from the default trade's folder.
    EXPECT_TRUE(refresh["worker"]["imgPath"].get<std::string>().starts_with("/assets/workers/office/"));
    EXPECT_FALSE(refresh["worker"]["name"].get<std::string>().empty());
    EXPECT_FALSE(refresh["message"]["text"].get<std::string>().empty());
    EXPECT_TRUE(refresh["monthAmountText"].is_string());
    EXPECT_TRUE(refresh["dailyAmountText"].is_string());
    EXPECT_GT(refresh["overtimeHourlyRate"].get<double>(), 0);
}

} // namespace
} // namespace wt::testing
