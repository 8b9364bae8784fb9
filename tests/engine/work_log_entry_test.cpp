/*
 * Tests for work-log entries. makeWorkLogEntry rounds and clamps minutes, then either snapshots
 * billing rates from the current SalaryParams or keeps the previous entry's snapshot. dayAmount
 * and effectiveMinutes price one recorded day from that snapshot. The JSON readers coerce damaged
 * stored values, and the writers return untouched members exactly as they were stored. The helpers
 * build entries and snapshots directly, so each case decides which billing fields exist.
 */
#include "engine/work_log_entry.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace wt {
namespace {

// Under these params workingDay bills as an ordinary day and restDay as a rest day: a fresh
// restDay snapshot has rest true and overtime 125, twice the regular 62.5.
constexpr CivilDate workingDay{2026, 1, 8};
constexpr CivilDate restDay{2026, 1, 10};
constexpr std::int64_t now = 1767840000000;

SalaryParams paidMonthly() {
    SalaryParams params = defaultParams();
    params.monthlySalary = 10875; // 62.5 per hour
    return params;
}

// Only minutes and billing are set; updatedAt, revision and modifiedAt keep their defaults.
WorkLogEntry entryOf(double minutes, std::optional<BillingSnapshot> billing) {
    WorkLogEntry entry;
    entry.minutes = minutes;
    entry.billing = std::move(billing);
    return entry;
}

// Members are positional: regular rate, overtime rate, rest flag, daily minutes, manual flag, with
// the last member value-initialised.
BillingSnapshot billingOf(double regular, double overtime, bool rest, double dailyMinutes,
                          std::optional<bool> manual) {
    return {regular, overtime, rest, dailyMinutes, manual, {}};
}

TEST(MakeWorkLogEntry, MinutesRoundedHalfUp) {
    const struct {
        double given;
        double minutes;
    } cases[] = {{90.5, 91}, {90.4, 90},        {90.49999999999999, 90}, {0.5, 1},
                 {-5, 0},    {std::nan(""), 0}, {INFINITY, 0},           {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        const WorkLogEntry entry = makeWorkLogEntry(paidMonthly(), workingDay, c.given, nullptr, now);
        EXPECT_EQ(entry.minutes, c.minutes);
        // -5 must clamp to +0, not -0.
        EXPECT_FALSE(std::signbit(entry.minutes));
    }
}

// The expected JSON shows that a fresh entry carries no manual, revision or modifiedAt member.
TEST(MakeWorkLogEntry, FreshSnapshotOrTheReplacedOne) {
    const SalaryParams params = paidMonthly();
    const WorkLogEntry fresh = makeWorkLogEntry(params, restDay, 60, nullptr, now);
    EXPECT_EQ(fresh.updatedAt, now);
    EXPECT_EQ(
        toJsonText(toJson(fresh)),
        R"({"minutes":60,"updatedAt":1767840000000,"billing":{"regularHourly":62.5,"overtimeHourly":125,)"
        R"("rest":true,"dailyMinutes":480}})");

    const WorkLogEntry frozen = entryOf(30, billingOf(50, 75, false, 480, true));
    // A previous snapshot is carried over unchanged even though its 50/75 rates differ from the
    // current params.
    EXPECT_EQ(makeWorkLogEntry(params, workingDay, 45, &frozen, now).billing, frozen.billing);

    const WorkLogEntry unbilled = entryOf(30, std::nullopt);
    const WorkLogEntry rebilled = makeWorkLogEntry(params, workingDay, 45, &unbilled, now);
    ASSERT_TRUE(rebilled.billing);
    EXPECT_EQ(rebilled.billing->regularHourly, 62.5);
    // On a working day overtime is 1.5 times regular, so 62.5 gives 93.75.
    EXPECT_EQ(rebilled.billing->overtimeHourly, 62.5 * 1.5);
    EXPECT_FALSE(rebilled.billing->rest);
    EXPECT_EQ(rebilled.billing->manual, std::nullopt);
}

TEST(DayAmount, ByRecord) {
    const struct {
        const char* name;
        std::optional<WorkLogEntry> entry;
        double effective;
        DayAmount amount;
    } cases[] = {
        {"automatic short day counts a full day",
         entryOf(300, billingOf(62.5, 93.75, false, 480, false)),
         480,
         {500, true}},
        {"unmarked short day counts its minutes",
         entryOf(300, billingOf(62.5, 93.75, false, 480, std::nullopt)),
         300,
         {312.5, true}},
        {"automatic rest day: all overtime",
         entryOf(300, billingOf(62.5, 125, true, 480, false)),
         300,
         {625, true}},
        {"manual long day", entryOf(600, billingOf(60, 90, false, 480, true)), 600, {660, false}},
        {"manual long day paid overtime though overtime was off",
         entryOf(540, billingOf(60, 0, false, 480, true)),
         540,
         {480, false}},
        {"without billing at the current rate", entryOf(120, std::nullopt), 120, {125, true}},
        {"negative minutes", entryOf(-30, billingOf(60, 90, false, 480, true)), 0, {0, false}},
        {"no entry", std::nullopt, 0, {0, false}},
    };
    const SalaryParams params = paidMonthly();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.entry) {
            EXPECT_EQ(effectiveMinutes(*c.entry), c.effective);
        }
        // An entry without billing is priced at the current params, 2 × 62.5 = 125. Negative
        // minutes count as 0.
        const DayAmount amount = dayAmount(params, workingDay, c.entry ? &*c.entry : nullptr);
        EXPECT_DOUBLE_EQ(amount.amount, c.amount.amount);
        EXPECT_EQ(amount.estimated, c.amount.estimated);
    }
}

// A manual entry that would pay 660 pays nothing when its date is a rest date or comes before the
// join date.
TEST(DayAmount, NothingOnRestDatesOrBeforeJoining) {
    const WorkLogEntry manual = entryOf(600, billingOf(60, 90, false, 480, true));
    SalaryParams params = paidMonthly();
    params.restDates = RestDates({"2026-01-08"});
    EXPECT_EQ(dayAmount(params, workingDay, &manual), (DayAmount{0, false}));
    params = paidMonthly();
    params.joinDate = "2026-01-09";
    EXPECT_EQ(dayAmount(params, workingDay, &manual), (DayAmount{0, false}));
    // The leave flag is not consulted for recorded days.
    params = paidMonthly();
    params.isLeave = true;
    EXPECT_EQ(dayAmount(params, workingDay, &manual), (DayAmount{660, false}));
}

// A string minutes value reads as 0 and a negative rate as 0. A non-boolean rest reads as false
// and a non-boolean manual as unset. A null entry is dropped, a non-object billing leaves the
// entry unbilled, revision stays raw Json, and a non-object log reads as empty.
TEST(WorkLogJson, ReadsThroughTheCoercion) {
    const auto log = workLogFromJson(*parseJson(
        R"({"2026-01-05":{"minutes":"90","updatedAt":1,"billing":{"regularHourly":-1,"rest":"yes","manual":1}},)"
        R"("2026-01-06":null,"2026-01-07":{"minutes":30,"billing":7,"revision":3,"modifiedAt":5}})"));
    ASSERT_EQ(log.size(), 2U);
    const WorkLogEntry& damaged = log.at("2026-01-05");
    EXPECT_EQ(damaged.minutes, 0);
    ASSERT_TRUE(damaged.billing);
    EXPECT_EQ(damaged.billing->regularHourly, 0);
    EXPECT_FALSE(damaged.billing->rest);
    EXPECT_EQ(damaged.billing->manual, std::nullopt);
    const WorkLogEntry& synced = log.at("2026-01-07");
    EXPECT_FALSE(synced.billing);
    EXPECT_EQ(synced.revision, Json(3));
    EXPECT_EQ(synced.modifiedAt, 5);
    EXPECT_TRUE(workLogFromJson(Json::array()).empty());
}

// The writer starts from the stored JSON. Unchanged and unknown members come back verbatim,
// invalid values included. A changed member is replaced in place, and an absent one is appended
// last. A stored non-object is rebuilt from the entry only after a change, and then updatedAt is
// 0.
TEST(WorkLogJson, WritesBackWhatItDidNotChange) {
    const struct {
        const char* name;
        const char* stored;
        std::function<void(WorkLogEntry&)> change;
        const char* written;
    } cases[] = {
        {"untouched, damage included",
         R"({"billing":{"manual":"x","rest":true,"regularHourly":"5"},"minutes":"9","extra":[1]})",
         [](WorkLogEntry&) {},
         R"({"billing":{"manual":"x","rest":true,"regularHourly":"5"},"minutes":"9","extra":[1]})"},
        {"manual flag set in its place",
         R"({"minutes":30,"updatedAt":1,"billing":{"manual":false,"regularHourly":50,"overtimeHourly":75,"rest":false,"dailyMinutes":480}})",
         [](WorkLogEntry& e) { e.billing->manual = true; },
         R"({"minutes":30,"updatedAt":1,"billing":{"manual":true,"regularHourly":50,"overtimeHourly":75,"rest":false,"dailyMinutes":480}})"},
        {"manual flag added last",
         R"({"minutes":30,"updatedAt":1,"billing":{"regularHourly":50,"overtimeHourly":75,"rest":false,"dailyMinutes":480}})",
         [](WorkLogEntry& e) { e.billing->manual = false; },
         R"({"minutes":30,"updatedAt":1,"billing":{"regularHourly":50,"overtimeHourly":75,"rest":false,"dailyMinutes":480,"manual":false}})"},
        {"revision and modification time", R"({"minutes":30,"updatedAt":1,"modifiedAt":2,"revision":"r1"})",
         [](WorkLogEntry& e) {
             e.revision = Json("r2");
             e.modifiedAt = 3;
         },
         R"({"minutes":30,"updatedAt":1,"modifiedAt":3,"revision":"r2"})"},
        {"damaged entry kept", R"(5)", [](WorkLogEntry&) {}, R"(5)"},
        {"damaged entry recorded over", R"(5)", [](WorkLogEntry& e) { e.minutes = 10; },
         R"({"minutes":10,"updatedAt":0})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WorkLogEntry entry = workLogEntryFromJson(*parseJson(c.stored));
        c.change(entry);
        EXPECT_EQ(toJsonText(toJson(entry)), c.written);
    }
}

// A fresh entry writes minutes, updatedAt, billing, revision and modifiedAt in that order, with
// manual last inside billing.
TEST(WorkLogJson, FreshEntryMembersInOrder) {
    WorkLogEntry entry = makeWorkLogEntry(paidMonthly(), workingDay, 95, nullptr, now);
    entry.billing->manual = false;
    entry.revision = Json(4);
    entry.modifiedAt = static_cast<double>(now + 1);
    EXPECT_EQ(
        toJsonText(toJson(entry)),
        R"({"minutes":95,"updatedAt":1767840000000,"billing":{"regularHourly":62.5,"overtimeHourly":93.75,)"
        R"("rest":false,"dailyMinutes":480,"manual":false},"revision":4,"modifiedAt":1767840000001})");
    const WorkLog log{{"2026-01-08", entry}};
    // Writing the whole log and reading it back must reproduce the entry's text exactly.
    EXPECT_EQ(toJsonText(toJson(workLogFromJson(toJson(log)).at("2026-01-08"))), toJsonText(toJson(entry)));
}

} // namespace
} // namespace wt
