/*
 * Tests the salary parameter record: its stored JSON form and member order, the schedule
 * constants, the rest-date and extra-income indexes, and three readers of stored data.
 * validateParams reports the message of the first failing rule, for JSON and typed records alike.
 * parseParams either gives the record or refuses with that message, while normalizeParams repairs
 * each bad field to its default and filters and cuts the lists to their caps. Job presets replace
 * schedule fields but keep pay amounts and personal choices.
 */
#include "engine/date_key.hpp"
#include "engine/job_preset.hpp"
#include "engine/params_validation.hpp"
#include "engine/salary_params.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>

namespace wt {
namespace {

// Each text is compared exactly with what validateParams or parseParams returns, so it must match
// the engine's message character for character.
const std::string choicesMessage = "计薪方式、排班或形象选项无效";
const std::string switchesMessage = "开关状态无效";
const std::string amountsMessage = "工资、工时和倍率须为有效的非负数字";
const std::string timesMessage = "请输入有效的工作与午休时间";
const std::string workEndMessage = "下班时间须晚于上班时间，当前暂不支持跨夜班";
const std::string lunchEndMessage = "午休结束时间须晚于开始时间";
const std::string payDayMessage = "发薪日须为1到31日";
const std::string joinDateMessage = "入职日期无效";
const std::string restDatesMessage = "休息日期无效或数量超过上限";
const std::string extraIncomeMessage = "外快记录格式无效";

// An extra income item as JSON, with members in id, amount, date, note order and a fixed note
// unless one is given.
Json item(std::string id, double amount, std::string date, std::string note = "提成/绩效") {
    return {{"id", std::move(id)}, {"amount", amount}, {"date", std::move(date)}, {"note", std::move(note)}};
}

// count consecutive day keys starting 2020-01-01, all distinct and valid, used to probe the
// rest-date cap.
Json dateList(std::size_t count) {
    Json dates = Json::array();
    for (std::size_t i = 0; i < count; ++i) {
        dates.push_back(dateKey(addDays({2020, 1, 1}, static_cast<std::int64_t>(i))));
    }
    return dates;
}

TEST(SalaryParams, DefaultsInStoredOrder) {
    // The exact text fixes the member order; restDates is absent from the defaults rather than
    // written as an empty list.
    EXPECT_EQ(
        toJsonText(toJson(defaultParams())),
        R"({"salaryType":"monthly","monthlySalary":0,"monthlyFund":0,"yearlyBonus":0,"hourlySalary":0,)"
        R"("monthWorkedHours":0,"hasLunch":true,"workStart":"09:00","workEnd":"18:00","lunchStart":"12:00",)"
        R"("lunchEnd":"13:00","overtimeType":"rate","weekdayOvertimeRate":1.5,"weekendOvertimeRate":2,)"
        R"("holidayOvertimeRate":3,"overtimeHourly":0,"scheduleType":"double","payDay":15,"joinDate":"",)"
        R"("isOvertime":false,"overtimeHours":0,"isLeave":false,"extraIncome":[],"jobType":"office",)"
        R"("gender":"男"})");
    EXPECT_EQ(validateParams(defaultParams()), std::nullopt);
}

TEST(SalaryParams, ConstantsOfTheRecord) {
    const struct {
        std::string_view key;
        double days;
        std::string_view name;
    } schedules[] = {
        {"double", 21.75, "双休"}, {"single", 26, "单休"}, {"alt", 24, "大小周"}, {"weekly", 21.75, "双休"}};
    for (const auto& c : schedules) {
        SCOPED_TRACE(std::string(c.key));
        // "weekly" answers the same as "double": 21.75 days and the same name.
        EXPECT_EQ(workDaysPerMonth(c.key), c.days);
        EXPECT_EQ(scheduleDisplayName(c.key), c.name);
    }
}

TEST(SalaryParams, JsonRoundTripKeepsUnknownItemMembersInPlace) {
    Json stored = toJson(defaultParams());
    // The item's members come in an unusual order and include an unknown "tag", and the rest dates
    // repeat. Parsing and writing back must reproduce the same text, so order, unknown members and
    // duplicates all survive.
    stored["extraIncome"] = Json::array(
        {Json{{"note", "奖金"}, {"id", "1"}, {"tag", {1, 2}}, {"amount", 5}, {"date", "2026-01-02"}}});
    stored["restDates"] = Json::array({"2026-01-09", "2026-01-09"});
    const auto params = parseParams(stored);
    ASSERT_TRUE(params);
    EXPECT_EQ(toJsonText(toJson(*params)), toJsonText(stored));
    ASSERT_TRUE(params->restDates);
    EXPECT_EQ(params->restDates->size(), 2U);

    // Editing a copy of the items and assigning it back changes the amount in place, with "tag"
    // and the member order kept.
    SalaryParams changed = *params;
    std::vector<ExtraIncomeItem> items = changed.extraIncome.items();
    items[0].amount = 7;
    changed.extraIncome.assign(items);
    EXPECT_EQ(toJsonText(toJson(changed).at("extraIncome")),
              R"([{"note":"奖金","id":"1","tag":[1,2],"amount":7,"date":"2026-01-02"}])");
}

TEST(SalaryParams, ListIndexesAnswerLikeTheLists) {
    // The keys are kept as given, the duplicate and the invalid key included. contains matches
    // only valid dates, whether asked by CivilDate or by key.
    const RestDates rest({"2026-01-09", "not a date", "2026-01-02", "2026-01-09"});
    EXPECT_TRUE(rest.contains(CivilDate{2026, 1, 2}));
    EXPECT_TRUE(rest.contains("2026-01-09"));
    EXPECT_FALSE(rest.contains(CivilDate{2026, 1, 5}));
    EXPECT_FALSE(rest.contains("not a date"));
    EXPECT_EQ(rest.keys(),
              (std::vector<std::string>{"2026-01-09", "not a date", "2026-01-02", "2026-01-09"}));

    ExtraIncomeList ledger({extraIncomeItemFromJson(item("1", 1, "2026-01-31")),
                            extraIncomeItemFromJson(item("2", 2, "2026-02-01")),
                            extraIncomeItemFromJson(item("3", 4, "2026-01-01"))});
    // monthTotalUpTo sums the items of the date's month dated on or before it: the 30th sees only
    // the 4 of the 1st, and the 31st adds the 1 to give 5.
    EXPECT_EQ(ledger.monthTotalUpTo({2026, 1, 30}), 4);
    EXPECT_EQ(ledger.monthTotalUpTo({2026, 1, 31}), 5);
    EXPECT_EQ(ledger.monthTotalUpTo({2026, 2, 28}), 2);
    // assign replaces the whole ledger, so only the 8 of January 15 remains, and the same month of
    // another year finds nothing.
    ledger.assign({extraIncomeItemFromJson(item("4", 8, "2026-01-15"))});
    EXPECT_EQ(ledger.monthTotalUpTo({2026, 1, 31}), 8);
    EXPECT_EQ(ledger.monthTotalUpTo({2026, 2, 28}), 0);
    EXPECT_EQ(ledger.monthTotalUpTo({2027, 1, 31}), 0);
}

TEST(ValidateParams, FirstFailingRuleGivesTheMessage) {
    const struct {
        const char* name;
        std::function<void(Json&)> change;
        std::optional<std::string> message;
    } cases[] = {
        {"defaults", [](Json&) {}, std::nullopt},
        {"hourly pay", [](Json& p) { p["salaryType"] = "hourly"; }, std::nullopt},
        {"unknown salary type", [](Json& p) { p["salaryType"] = "weekly"; }, choicesMessage},
        {"unknown schedule", [](Json& p) { p["scheduleType"] = "triple"; }, choicesMessage},
        {"unknown job", [](Json& p) { p["jobType"] = "pilot"; }, choicesMessage},
        {"unknown gender and payDay 0",
         [](Json& p) {
             // Both members are bad, yet the choices message is expected, so the choice rule runs
             // before the pay day rule.
             p["gender"] = "x";
             p["payDay"] = 0;
         },
         choicesMessage},
        {"missing overtime type", [](Json& p) { p.erase("overtimeType"); }, choicesMessage},
        {"hasLunch as a number", [](Json& p) { p["hasLunch"] = 1; }, switchesMessage},
        {"isLeave null", [](Json& p) { p["isLeave"] = nullptr; }, switchesMessage},
        {"salary as text", [](Json& p) { p["monthlySalary"] = "100"; }, amountsMessage},
        {"negative fund", [](Json& p) { p["monthlyFund"] = -1; }, amountsMessage},
        {"bonus above 1e9", [](Json& p) { p["yearlyBonus"] = 1e9 + 1; }, amountsMessage},
        {"salary of exactly 1e9", [](Json& p) { p["monthlySalary"] = 1e9; }, std::nullopt},
        {"multiplier 0", [](Json& p) { p["holidayOvertimeRate"] = 0; }, std::nullopt},
        {"one-digit hour", [](Json& p) { p["workStart"] = "9:00"; }, timesMessage},
        {"hour 24", [](Json& p) { p["workEnd"] = "24:00"; }, timesMessage},
        {"minute 60", [](Json& p) { p["lunchStart"] = "12:60"; }, timesMessage},
        {"lunch time checked without lunch",
         [](Json& p) {
             // The lunch times must be well formed even when hasLunch is false.
             p["hasLunch"] = false;
             p["lunchEnd"] = "1300";
         },
         timesMessage},
        {"end equals start", [](Json& p) { p["workEnd"] = "09:00"; }, workEndMessage},
        {"end before start", [](Json& p) { p["workEnd"] = "08:59"; }, workEndMessage},
        {"lunch reversed", [](Json& p) { p["lunchEnd"] = "11:00"; }, lunchEndMessage},
        {"lunch reversed without lunch",
         [](Json& p) {
             // Lunch order is checked only when hasLunch is true.
             p["hasLunch"] = false;
             p["lunchEnd"] = "11:00";
         },
         std::nullopt},
        {"payDay 15.5", [](Json& p) { p["payDay"] = 15.5; }, payDayMessage},
        {"payDay 32", [](Json& p) { p["payDay"] = 32; }, payDayMessage},
        {"payDay as text", [](Json& p) { p["payDay"] = "15"; }, payDayMessage},
        {"payDay 31", [](Json& p) { p["payDay"] = 31; }, std::nullopt},
        {"joinDate 2025-02-30", [](Json& p) { p["joinDate"] = "2025-02-30"; }, joinDateMessage},
        {"joinDate null", [](Json& p) { p["joinDate"] = nullptr; }, joinDateMessage},
        {"joinDate valid", [](Json& p) { p["joinDate"] = "2024-02-29"; }, std::nullopt},
        {"restDates as text", [](Json& p) { p["restDates"] = "2026-01-01"; }, restDatesMessage},
        {"restDates null", [](Json& p) { p["restDates"] = nullptr; }, restDatesMessage},
        {"restDates with a bad key",
         [](Json& p) {
             // "2026-1-02" lacks a two-digit month, and one bad key fails the whole list.
             p["restDates"] = {"2026-01-01", "2026-1-02"};
         },
         restDatesMessage},
        {"3660 restDates", [](Json& p) { p["restDates"] = dateList(3660); }, std::nullopt},
        {"3661 restDates", [](Json& p) { p["restDates"] = dateList(3661); }, restDatesMessage},
        {"extra income not a list", [](Json& p) { p["extraIncome"] = Json::object(); }, extraIncomeMessage},
        {"extra income with a bad item",
         [](Json& p) {
             // One negative amount fails the whole list.
             p["extraIncome"] = {item("1", 5, "2026-01-01"), item("2", -5, "2026-01-01")};
         },
         extraIncomeMessage},
        {"10001 extra income items",
         [](Json& p) {
             p["extraIncome"] = Json::array();
             // 10001 otherwise valid items are one over the cap of 10000; the items share the same
             // id.
             for (int i = 0; i < 10001; ++i) p["extraIncome"].push_back(item("1", 1, "2026-01-01"));
         },
         extraIncomeMessage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json params = toJson(defaultParams());
        // Each case starts from the default record as JSON and changes one or two members.
        c.change(params);
        EXPECT_EQ(validateParams(params), c.message);
    }
}

TEST(ParseParams, ReadsAValidRecordOnceAndRefusesWithTheMessage) {
    Json stored = toJson(defaultParams());
    stored["salaryType"] = "hourly";
    stored["hourlySalary"] = 30;
    stored["workEnd"] = "17:30";
    stored["payDay"] = 31;
    stored["gender"] = "女";
    // The unknown member does not stop parsing, and the result equals the defaults with the four
    // changes.
    stored["unknown"] = true;
    const Result<SalaryParams> parsed = parseParams(stored);
    ASSERT_TRUE(parsed);
    SalaryParams expected = defaultParams();
    expected.salaryType = SalaryType::hourly;
    expected.hourlySalary = 30;
    expected.workEnd = "17:30";
    expected.payDay = 31;
    expected.gender = Gender::female;
    EXPECT_EQ(*parsed, expected);
    // "17:30" reads as 17 × 60 + 30 = 1050 minutes.
    EXPECT_EQ(parsed->workEnd.minutes(), 17 * 60 + 30);

    const struct {
        const char* name;
        Json value;
        std::string message;
    } refused[] = {
        {"a list", Json::array(), choicesMessage},
        {"a late end beside a bad pay day",
         [] {
             Json p = toJson(defaultParams());
             // 08:00 lies before the default 09:00 start, and the work end rule runs before the
             // pay day rule, so its message wins.
             p["workEnd"] = "08:00";
             p["payDay"] = 0;
             return p;
         }(),
         workEndMessage},
        {"a salary beyond a double",
         [] {
             Json p = toJson(defaultParams());
             // parseJson accepts 1e400, but the value lies beyond the double range and fails the
             // amount rule.
             p["monthlySalary"] = *parseJson("1e400");
             return p;
         }(),
         amountsMessage},
        {"an extra income item without a note",
         [] {
             Json p = toJson(defaultParams());
             p["extraIncome"] = Json::array({Json{{"id", "1"}, {"amount", 1}, {"date", "2026-01-01"}}});
             return p;
         }(),
         extraIncomeMessage},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        const Result<SalaryParams> result = parseParams(c.value);
        ASSERT_FALSE(result);
        // Each refusal here uses the invalidArgument code.
        EXPECT_EQ(result.error().code, ErrorCode::invalidArgument);
        EXPECT_EQ(result.error().message, c.message);
    }
}

TEST(ValidateParams, TypedRecordAnswersAsItsStoredForm) {
    const struct {
        const char* name;
        std::function<void(SalaryParams&)> change;
        std::optional<std::string> message;
    } cases[] = {
        {"defaults", [](SalaryParams&) {}, std::nullopt},
        {"choice outside its set", [](SalaryParams& p) { p.gender = static_cast<Gender>(7); },
         choicesMessage},
        {"negative salary", [](SalaryParams& p) { p.monthlySalary = -1; }, amountsMessage},
        {"NaN multiplier", [](SalaryParams& p) { p.weekendOvertimeRate = std::nan(""); }, amountsMessage},
        {"infinite cap", [](SalaryParams& p) { p.overtimeHours = std::numeric_limits<double>::infinity(); },
         amountsMessage},
        {"one-digit hour", [](SalaryParams& p) { p.workStart = "9:00"; }, timesMessage},
        {"end equals start", [](SalaryParams& p) { p.workEnd = "09:00"; }, workEndMessage},
        {"lunch reversed", [](SalaryParams& p) { p.lunchEnd = "11:00"; }, lunchEndMessage},
        {"lunch reversed without lunch",
         [](SalaryParams& p) {
             p.hasLunch = false;
             p.lunchEnd = "11:00";
         },
         std::nullopt},
        {"payDay 0", [](SalaryParams& p) { p.payDay = 0; }, payDayMessage},
        {"payDay 32", [](SalaryParams& p) { p.payDay = 32; }, payDayMessage},
        {"joinDate 2025-02-30", [](SalaryParams& p) { p.joinDate = "2025-02-30"; }, joinDateMessage},
        {"bad rest date",
         [](SalaryParams& p) {
             p.restDates = RestDates({"2026-01-01", "2026-1-02"});
         },
         restDatesMessage},
        {"3661 rest dates",
         [](SalaryParams& p) { p.restDates = RestDates(dateList(3661).get<std::vector<std::string>>()); },
         restDatesMessage},
        {"3660 rest dates",
         [](SalaryParams& p) { p.restDates = RestDates(dateList(3660).get<std::vector<std::string>>()); },
         std::nullopt},
        {"item with a note too long",
         [](SalaryParams& p) {
             // A 1001-character note is one over the 1000 limit.
             p.extraIncome.assign(
                 {extraIncomeItemFromJson(item("1", 1, "2026-01-01", std::string(1001, 'x')))});
         },
         extraIncomeMessage},
        {"item with a bad date",
         [](SalaryParams& p) { p.extraIncome.assign({extraIncomeItemFromJson(item("1", 1, "2026-02-30"))}); },
         extraIncomeMessage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SalaryParams params = defaultParams();
        c.change(params);
        EXPECT_EQ(validateParams(params), c.message);
        // The typed record and its JSON form must give the same message. This holds even for an
        // out-of-set choice, NaN and infinity.
        EXPECT_EQ(validateParams(toJson(params)), c.message);
    }
}

TEST(ValidateParams, ValuesThatAreNoRecord) {
    for (const Json& value : {Json(), Json(5), Json("text"), Json::array(), Json::object()}) {
        SCOPED_TRACE(toJsonText(value));
        // Any value that is not an object, null included, fails the first rule with the choices
        // message.
        EXPECT_EQ(validateParams(value), choicesMessage);
    }
}

TEST(IsValidDateKey, ShapeAndCalendar) {
    const struct {
        Json value;
        bool valid;
    } cases[] = {
        {"2024-02-29", true},  {"2025-02-29", false}, {"2025-13-01", false},  {"2025-00-10", false},
        {"2025-01-00", false}, {"2025-04-31", false}, {"0001-01-01", true},   {"2000-02-29", true},
        {"1900-02-29", false}, {"2025-1-01", false},  {"2025-01-01 ", false}, {"12025-01-01", false},
        {"2025/01/01", false}, {"", false},           {20250101, false},      {nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toJsonText(c.value));
        // A key must be a four-digit year, a two-digit month and a two-digit day with no spaces,
        // and it must name a real date: 2000 is leap and 1900 is not. JSON numbers and null are
        // refused.
        EXPECT_EQ(isValidDateKey(c.value), c.valid);
    }
}

TEST(IsValidExtraIncomeItem, Rules) {
    // 128 copies of one Chinese character, each one UTF-16 unit but three UTF-8 bytes, so passing
    // shows the id limit counts UTF-16 units, not bytes.
    const std::string chinese128 = [] {
        std::string text;
        for (int i = 0; i < 128; ++i) text += "提";
        return text;
    }();
    const struct {
        const char* name;
        Json value;
        bool valid;
    } cases[] = {
        {"plain", item("1734000000000", 100, "2026-01-05"), true},
        {"extra member",
         [] {
             Json v = item("1", 1, "2026-01-05");
             v["tag"] = nullptr;
             return v;
         }(),
         true},
        {"128 units of Chinese", item(chinese128, 1, "2026-01-05"), true},
        {"129 units", item(std::string(129, 'a'), 1, "2026-01-05"), false},
        {"emoji counts twice", item(std::string(126, 'a') + "😀", 1, "2026-01-05"), true},
        {"emoji past the limit", item(std::string(127, 'a') + "😀", 1, "2026-01-05"), false},
        {"note of 1000", item("1", 1, "2026-01-05", std::string(1000, 'n')), true},
        {"note of 1001", item("1", 1, "2026-01-05", std::string(1001, 'n')), false},
        {"amount 0", item("1", 0, "2026-01-05"), true},
        {"amount 1e9", item("1", 1e9, "2026-01-05"), true},
        {"amount above 1e9", item("1", 2e9, "2026-01-05"), false},
        {"negative amount", item("1", -1, "2026-01-05"), false},
        {"amount as text",
         [] {
             Json v = item("1", 1, "2026-01-05");
             v["amount"] = "1";
             return v;
         }(),
         false},
        {"numeric id",
         [] {
             Json v = item("1", 1, "2026-01-05");
             v["id"] = 1;
             return v;
         }(),
         false},
        {"missing note",
         [] {
             Json v = item("1", 1, "2026-01-05");
             v.erase("note");
             return v;
         }(),
         false},
        {"bad date", item("1", 1, "2026-02-30"), false},
        {"a list", Json::array(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The emoji is two UTF-16 units: 126 letters plus the emoji make 128 and pass, while 127
        // make 129 and fail. Notes allow up to 1000 characters and amounts 0 to 1e9, the id must
        // be text, the note must be present and extra members are allowed.
        EXPECT_EQ(isValidExtraIncomeItem(c.value), c.valid);
    }
}

TEST(NormalizeParams, RepairsFieldByField) {
    const struct {
        const char* name;
        Json stored;
        std::function<void(SalaryParams&)> expected;
    } cases[] = {
        {"late shift taken as four times",
         {{"workStart", "20:00"}, {"workEnd", "22:00"}},
         [](SalaryParams& p) {
             p.workStart = "20:00";
             p.workEnd = "22:00";
         }},
        {"lunch start alone refused beside the default end", {{"lunchStart", "14:00"}}, [](SalaryParams&) {}},
        {"lunch moved as a pair",
         {{"lunchStart", "14:00"}, {"lunchEnd", "15:00"}},
         [](SalaryParams& p) {
             p.lunchStart = "14:00";
             p.lunchEnd = "15:00";
         }},
        {"null time ignored by the four-time step",
         {{"workStart", nullptr}, {"workEnd", "17:00"}},
         [](SalaryParams& p) { p.workEnd = "17:00"; }},
        {"payDay 15.5", {{"payDay", 15.5}}, [](SalaryParams&) {}},
        {"payDay as text", {{"payDay", "15"}}, [](SalaryParams&) {}},
        {"payDay 0", {{"payDay", 0}}, [](SalaryParams&) {}},
        {"payDay 31", {{"payDay", 31}}, [](SalaryParams& p) { p.payDay = 31; }},
        {"hasLunch as a number", {{"hasLunch", 1}}, [](SalaryParams&) {}},
        {"joinDate 2025-02-30", {{"joinDate", "2025-02-30"}}, [](SalaryParams&) {}},
        {"multiplier 0 stays",
         {{"weekdayOvertimeRate", 0}},
         [](SalaryParams& p) { p.weekdayOvertimeRate = 0; }},
        {"null members refused", {{"monthlySalary", nullptr}, {"gender", nullptr}}, [](SalaryParams&) {}},
        {"valid choices taken",
         {{"salaryType", "hourly"},
          {"hourlySalary", 30},
          {"gender", "女"},
          {"jobType", "sales"},
          {"scheduleType", "alt"}},
         [](SalaryParams& p) {
             p.salaryType = SalaryType::hourly;
             p.hourlySalary = 30;
             p.gender = Gender::female;
             p.jobType = JobType::sales;
             p.scheduleType = ScheduleType::alternating;
         }},
        {"unknown members dropped",
         {{"theme", "dark"}, {"monthlySalary", 8000}},
         [](SalaryParams& p) { p.monthlySalary = 8000; }},
        {"restDates as text leaves the field absent", {{"restDates", "2026-01-01"}}, [](SalaryParams&) {}},
        {"restDates filtered, duplicates kept",
         {{"restDates", {"2026-01-02", 5, "2026-02-30", "2026-01-02", "2026-01-01"}}},
         [](SalaryParams& p) {
             // The number and "2026-02-30" are dropped, while duplicates and order stay.
             p.restDates = RestDates({"2026-01-02", "2026-01-02", "2026-01-01"});
         }},
        {"empty restDates kept",
         {{"restDates", Json::array()}},
         [](SalaryParams& p) { p.restDates = RestDates(); }},
        {"bad extra income item dropped",
         {{"extraIncome",
           {item("1", 1, "2026-01-01"), item("2", 2, "2026-01-02"), item("3", -3, "2026-01-03"),
            item("4", 4, "2026-01-04")}}},
         [](SalaryParams& p) {
             // The item with -3 is dropped, and the others keep their order.
             p.extraIncome.assign({extraIncomeItemFromJson(item("1", 1, "2026-01-01")),
                                   extraIncomeItemFromJson(item("2", 2, "2026-01-02")),
                                   extraIncomeItemFromJson(item("4", 4, "2026-01-04"))});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Missing members stay at their defaults, so the expected record is the defaults plus only
        // the fields taken.
        SalaryParams expected = defaultParams();
        c.expected(expected);
        // A present field is taken only when it is valid, else it keeps its default, and the work
        // and lunch times are judged as a group. 20:00–22:00 is taken beside the default lunch,
        // and the pair 14:00–15:00 is taken. A lone 14:00 lunch start, which would follow the
        // default 13:00 end, is refused. A null work start is ignored while its 17:00 end is
        // taken.
        const SalaryParams normalized = normalizeParams(c.stored);
        // Comparing the written text also tells an absent restDates from an empty one.
        EXPECT_EQ(toJsonText(toJson(normalized)), toJsonText(toJson(expected)));
        // Each normalized record here must also pass validateParams.
        EXPECT_EQ(validateParams(normalized), std::nullopt);
    }
}

TEST(NormalizeParams, StoredTextWithOneValueOnlyJavaScriptReadsLosesOnlyThatField) {
    // The good fields around the one bad value, as the store reads them.
    const std::string good = R"("salaryType":"hourly","hourlySalary":30,"workStart":"08:00","gender":"女")";
    // Sets the four good fields; the gender case sets only three because its gender is the bad
    // value.
    const auto withGood = [](SalaryParams& p) {
        p.salaryType = SalaryType::hourly;
        p.hourlySalary = 30;
        p.workStart = "08:00";
        p.gender = Gender::female;
    };
    const struct {
        const char* name;
        std::string stored;
        std::function<void(SalaryParams&)> expected;
    } cases[] = {
        {"salary beyond a double", R"({"monthlySalary":1e400,)" + good + "}", withGood},
        {"negative multiplier beyond a double", R"({"weekdayOvertimeRate":-1e400,)" + good + "}", withGood},
        {"pay day beyond a double", "{" + good + R"(,"payDay":1e999})", withGood},
        {"lone surrogate as gender",
         R"({"salaryType":"hourly","hourlySalary":30,"workStart":"08:00","gender":"\ud800"})",
         [](SalaryParams& p) {
             p.salaryType = SalaryType::hourly;
             p.hourlySalary = 30;
             p.workStart = "08:00";
         }},
        {"lone surrogate as join date", R"({"joinDate":"2025-01-0\udc01",)" + good + "}", withGood},
        {"lone surrogate in an extra income note",
         "{" + good + R"(,"extraIncome":[{"id":"1","amount":5,"date":"2026-01-02","note":"\ud83d"}]})",
         [&withGood](SalaryParams& p) {
             withGood(p);
             // The note with a lone surrogate does not drop its item; the item is kept with the
             // note given as the byte string here.
             p.extraIncome.assign({extraIncomeItemFromJson(item("1", 5, "2026-01-02", "\xEF\xBF\xBD"))});
         }},
        {"extra income item with an amount beyond a double",
         "{" + good + R"(,"extraIncome":[{"id":"1","amount":1e400,"date":"2026-01-02","note":""},)" +
             R"({"id":"2","amount":2,"date":"2026-01-03","note":""}]})",
         [&withGood](SalaryParams& p) {
             // The item with 1e400 is dropped, and the item after it is kept.
             withGood(p);
             p.extraIncome.assign({extraIncomeItemFromJson(item("2", 2, "2026-01-03", ""))});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The parser must accept each text, so any loss happens in normalizeParams, field by
        // field.
        const std::optional<Json> stored = parseJson(c.stored);
        ASSERT_TRUE(stored);
        SalaryParams expected = defaultParams();
        c.expected(expected);
        const SalaryParams normalized = normalizeParams(*stored);
        EXPECT_EQ(toJsonText(toJson(normalized)), toJsonText(toJson(expected)));
        EXPECT_EQ(validateParams(normalized), std::nullopt);
    }
}

TEST(NormalizeParams, ValuesThatAreNoRecordGiveTheDefaults) {
    for (const Json& value : {Json(), Json(5), Json("text"), Json::array({1, 2}), Json(true)}) {
        SCOPED_TRACE(toJsonText(value));
        // Values that are not objects give the plain defaults.
        EXPECT_EQ(normalizeParams(value), defaultParams());
    }
}

TEST(NormalizeParams, LongListsAreCut) {
    // The 4000 keys are cut to the first 3660, so the earliest keys are kept.
    const SalaryParams rest = normalizeParams(Json{{"restDates", dateList(4000)}});
    ASSERT_TRUE(rest.restDates);
    EXPECT_EQ(rest.restDates->size(), 3660U);
    EXPECT_EQ(rest.restDates->keys().front(), "2020-01-01");
    EXPECT_EQ(rest.restDates->keys().back(), dateKey(addDays({2020, 1, 1}, 3659)));

    Json items = Json::array({item("bad", -1, "2026-01-01")});
    for (int i = 0; i < 10005; ++i) {
        items.push_back(item(std::to_string(i), 1, "2026-01-01"));
    }
    // The bad item at the front is dropped before the cut, so the 10000 kept items run from id "0"
    // to "9999".
    const SalaryParams ledger = normalizeParams(Json{{"extraIncome", items}});
    ASSERT_EQ(ledger.extraIncome.size(), 10000U);
    EXPECT_EQ(ledger.extraIncome[0].id, "0");
    EXPECT_EQ(ledger.extraIncome[9999].id, "9999");
}

TEST(JobPresets, TradesInOrder) {
    const auto presets = jobPresets();
    // Six presets come in a fixed order; presetFor finds each by key, and an unknown key gives
    // none.
    ASSERT_EQ(presets.size(), 6U);
    const std::string_view names[] = {"办公室",   "餐饮服务行业", "工地行业",
                                      "外卖行业", "销售行业",     "运输行业"};
    const std::string_view keys[] = {"office", "catering", "construction", "delivery", "sales", "transport"};
    for (std::size_t i = 0; i < presets.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(presets[i].name, names[i]);
        EXPECT_EQ(keyOf(presets[i].key), keys[i]);
        EXPECT_TRUE(presetFor(keys[i]));
    }
    EXPECT_EQ(presetFor("pilot"), std::nullopt);
    EXPECT_EQ(presetFor("sales")->workEnd, "18:30");
    EXPECT_EQ(presetFor("sales")->lunchEnd, "13:30");
}

TEST(JobPresets, ChoosingATradeKeepsAmountsAndPersonalFields) {
    SalaryParams params = defaultParams();
    params.monthlySalary = 12000;
    params.hourlySalary = 40;
    params.holidayOvertimeRate = 4;
    params.payDay = 10;
    params.gender = Gender::female;
    params.restDates = RestDates({"2026-01-09"});

    // Delivery sets hourly pay, 10:00–21:00, no lunch and the alternating schedule. Salaries,
    // multipliers, pay day, gender, rest dates and the lunch times stay as they were.
    const SalaryParams delivery = withJobPreset(params, JobType::delivery);
    SalaryParams expected = params;
    expected.jobType = JobType::delivery;
    expected.salaryType = SalaryType::hourly;
    expected.workStart = "10:00";
    expected.workEnd = "21:00";
    expected.hasLunch = false;
    expected.scheduleType = ScheduleType::alternating;
    EXPECT_EQ(delivery, expected);
    // The result passes validation even with hasLunch off and the lunch times left in place.
    EXPECT_EQ(validateParams(delivery), std::nullopt);
}

} // namespace
} // namespace wt
