/*
 * Tests SalaryStore, which reads and writes salary settings, the slacking-off state and the
 * per-day work log as JSON records in a LocalStore, with a pinned clock supplying now. Tests seed
 * records with raw text or direct sets, call SalaryStore, and then compare both its answer and the
 * exact stored text. They cover tolerant reads of damaged records and validation and normalisation
 * on save. They also cover the recovery backup made when stored settings need repair and the
 * billing snapshots frozen into work-log entries. The rest cover skipped writes that change
 * nothing and resuming automatic timing.
 */
#include "store/salary_store.hpp"

#include "engine/salary_params.hpp"
#include "sql/database.hpp"
#include "store/local_store.hpp"
#include "store/storage_keys.hpp"
#include "tests/support/temp_folder.hpp"

#include <gtest/gtest.h>

namespace wt {
namespace {

// Wednesday 4 March 2026, 10:30 in Beijing: a working day.
const std::int64_t wednesdayMorning = localInstant({2026, 3, 4}, 10, 30);
// A working Wednesday; entries for this day take the current rates.
constexpr CivilDate today{2026, 3, 4};
// Two days before `today`, so an entry for it is a past day whose frozen rates are kept.
constexpr CivilDate lastMonday{2026, 3, 2};

class SalaryStoreTest : public ::testing::Test {
  protected:
    // A missing key reads as "(absent)" so a test can tell it from any stored text.
    std::string raw(std::string_view key) const { return m_store->getRaw(key).value_or("(absent)"); }

    // Defaults switched to hourly pay at `rate`, which billing snapshots then carry as
    // regularHourly.
    SalaryParams hourly(double rate) {
        SalaryParams params = defaultParams();
        params.salaryType = SalaryType::hourly;
        params.hourlySalary = rate;
        return params;
    }

    testing::TempFolder m_folder;
    std::unique_ptr<LocalStore> m_store = std::move(LocalStore::open(m_folder.file())).value();
    PinnedClock m_clock{wednesdayMorning};
    // Declared after m_store and m_clock because it binds to both, and members initialise in
    // declaration order.
    SalaryStore m_salary{*m_store, m_clock};
};

// When nothing is stored, reads alone create no recovery backup.
TEST_F(SalaryStoreTest, NothingStoredReadsAsDefaultsAndWritesNothing) {
    EXPECT_EQ(m_salary.getParams(), defaultParams());
    EXPECT_EQ(m_salary.getFishingState(), (FishingState{false, 0}));
    EXPECT_TRUE(m_salary.getWorkLog().empty());
    EXPECT_FALSE(m_salary.getWorkLogOfDate(today).has_value());
    EXPECT_EQ(raw(storageKeys.recoveryBackup), "(absent)");
}

// Text that does not parse, or parses to an array, a string or a number, reads as an empty log and
// as not slacking off.
TEST_F(SalaryStoreTest, DamagedRecordsReadAsEmpty) {
    const char* damaged[] = {"{broken", "[1,2]", "\"text\"", "7"};
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(m_store->setRaw("work_log", text).hasValue());
        EXPECT_TRUE(m_store->setRaw("fishing_state", text).hasValue());
        EXPECT_TRUE(m_salary.getWorkLog().empty());
        EXPECT_EQ(m_salary.getFishingState(), (FishingState{false, 0}));
    }
}

// startAt up to 8.64e15 is kept, while 8640000000000001, 1e18 and ±1e300 read as 0; an isFishing
// of 1 reads as true.
TEST_F(SalaryStoreTest, ASlackingOffStartOutsideTheTimeRangeReadsAsNone) {
    const struct {
        const char* stored;
        FishingState read;
    } cases[] = {
        {R"({"isFishing":true,"startAt":1772591400000})", {true, 1772591400000}},
        {R"({"isFishing":1,"startAt":8.64e15})", {true, 8'640'000'000'000'000}},
        {R"({"isFishing":true,"startAt":8640000000000001})", {true, 0}},
        {R"({"isFishing":true,"startAt":1e300})", {true, 0}},
        {R"({"isFishing":true,"startAt":-1e300})", {true, 0}},
        {R"({"isFishing":true,"startAt":1e18})", {true, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_TRUE(m_store->setRaw("fishing_state", c.stored).hasValue());
        EXPECT_EQ(m_salary.getFishingState(), c.read);
    }
}

// getParams repairs what it reads but never writes the repair back to salary_params. A backup of
// the original text is made for a pay day of 0, an unknown member, restDates given as text, or the
// array [1]. Valid records, [], a string and unparsable text get none.
TEST_F(SalaryStoreTest, ARepairingReadKeepsTheRecordAsFoundUnlessABackupExists) {
    const struct {
        const char* stored;
        const char* backup; // nullptr: none made
    } cases[] = {
        {R"({"payDay":0,"monthlySalary":8000})", R"({"payDay":0,"monthlySalary":8000})"},
        {R"({"payDay":20,"legacyTheme":"blue"})", R"({"payDay":20,"legacyTheme":"blue"})"},
        {R"({"payDay":20,"restDates":"2026-03-02"})", R"({"payDay":20,"restDates":"2026-03-02"})"},
        {R"({"payDay":20,"restDates":["2026-03-02"]})", nullptr},
        {R"({"monthlySalary":8000,"payDay":20})", nullptr},
        {R"([1])", "[1]"},
        {"[]", nullptr},
        {R"("settings")", nullptr},
        {"{broken", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_TRUE(m_store->remove(storageKeys.recoveryBackup).hasValue());
        EXPECT_TRUE(m_store->setRaw("salary_params", c.stored).hasValue());
        const SalaryParams params = m_salary.getParams();
        EXPECT_EQ(raw(storageKeys.recoveryBackup), c.backup ? c.backup : "(absent)");
        EXPECT_EQ(raw("salary_params"), c.stored) << "the repaired record waits for the next save";
        // No case stores a gender, so each read falls back to the default.
        EXPECT_EQ(params.gender, Gender::male);
    }

    // With a backup already present, a second repairing read leaves it unchanged; here a pay day
    // of 0 reads as 15 and a hasLunch of 1 reads as true.
    EXPECT_TRUE(m_store->remove(storageKeys.recoveryBackup).hasValue());
    EXPECT_TRUE(m_store->setRaw("salary_params", R"({"payDay":0})").hasValue());
    EXPECT_EQ(m_salary.getParams().payDay, 15);
    EXPECT_TRUE(m_store->setRaw("salary_params", R"({"payDay":15.5,"hasLunch":1})").hasValue());
    EXPECT_TRUE(m_salary.getParams().hasLunch);
    EXPECT_EQ(raw(storageKeys.recoveryBackup), R"({"payDay":0})") << "an existing backup is never replaced";
}

// The trigger refuses only the insert of the backup row, yet getParams still answers the repaired
// params.
TEST_F(SalaryStoreTest, ARefusedBackupWriteStillAnswersTheRepairedRecord) {
    EXPECT_TRUE(m_store->setRaw("salary_params", R"({"payDay":0})").hasValue());
    {
        auto db = std::move(sql::Database::open(m_folder.file())).value();
        ASSERT_TRUE(db->execute("CREATE TRIGGER refuse BEFORE INSERT ON entries WHEN NEW.key = "
                                "'salary_params_recovery_backup' BEGIN SELECT RAISE(ABORT, 'full'); END")
                        .hasValue());
    }
    EXPECT_EQ(m_salary.getParams().payDay, 15);
    EXPECT_EQ(raw("salary_params"), R"({"payDay":0})") << "the damaged record itself is still there";
}

// Hourly overtime paid at 0 is switched off on save, while hourly pay of 12, or rate-type overtime
// at 0, stays on.
TEST_F(SalaryStoreTest, SavingSwitchesOffOvertimePaidAtNothing) {
    const struct {
        OvertimeType type;
        double hourlyPay;
        bool stored;
    } cases[] = {
        {OvertimeType::hour, 0, false},
        {OvertimeType::hour, 12, true},
        {OvertimeType::rate, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hourlyPay);
        SalaryParams params = defaultParams();
        params.isOvertime = true;
        params.overtimeType = c.type;
        params.overtimeHourly = c.hourlyPay;
        auto saved = m_salary.saveParams(params);
        ASSERT_TRUE(saved.hasValue());
        EXPECT_EQ(saved->isOvertime, c.stored);
        EXPECT_EQ(m_salary.getParams().isOvertime, c.stored);
    }
}

// Each refused save answers invalidArgument with its own message and leaves the earlier stored
// text as it was; the cases are equal start and end times, a pay day as text, and an array instead
// of a record.
TEST_F(SalaryStoreTest, ARefusedSaveStoresNothing) {
    ASSERT_TRUE(m_salary.saveParams(hourly(30)).hasValue());
    const std::string before = raw("salary_params");

    SalaryParams sameTimes = defaultParams();
    sameTimes.workEnd = sameTimes.workStart;
    Json textPayDay = toJson(defaultParams());
    textPayDay["payDay"] = "15";
    const struct {
        const char* name;
        Result<SalaryParams> result;
        const char* message;
    } cases[] = {
        {"equal times", m_salary.saveParams(sameTimes), "下班时间须晚于上班时间，当前暂不支持跨夜班"},
        {"pay day as text", m_salary.saveParams(textPayDay), "发薪日须为1到31日"},
        {"not a record", m_salary.saveParams(Json::array()), "计薪方式、排班或形象选项无效"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.result.hasValue());
        EXPECT_EQ(c.result.error().code, ErrorCode::invalidArgument);
        EXPECT_EQ(c.result.error().message, c.message);
    }
    EXPECT_EQ(raw("salary_params"), before);
}

TEST_F(SalaryStoreTest, ResetForgetsTheSettingsButKeepsTheBackup) {
    // Reading the damaged record creates the backup, which resetParams must then keep while
    // removing salary_params.
    EXPECT_TRUE(m_store->setRaw("salary_params", R"({"payDay":0})").hasValue());
    (void)m_salary.getParams();
    EXPECT_EQ(m_salary.resetParams().value(), defaultParams());
    EXPECT_EQ(raw("salary_params"), "(absent)");
    EXPECT_EQ(raw(storageKeys.recoveryBackup), R"({"payDay":0})");
}

// Starting stores the clock's now as startAt; stopping writes false with startAt 0 instead of
// removing the key.
TEST_F(SalaryStoreTest, SlackingOffStartsNowAndStopsWithoutARecord) {
    EXPECT_EQ(m_salary.setFishing(true).value(), (FishingState{true, wednesdayMorning}));
    EXPECT_EQ(raw("fishing_state"),
              R"({"isFishing":true,"startAt":)" + std::to_string(wednesdayMorning) + "}");
    m_clock.advance(60'000);
    EXPECT_EQ(m_salary.setFishing(false).value(), (FishingState{false, 0}));
    EXPECT_EQ(raw("fishing_state"), R"({"isFishing":false,"startAt":0})");
}

// 90.5 minutes is rounded to 91, and the snapshot freezes today's rates: 40 regular, 60 overtime,
// 480 daily minutes and manual true; updatedAt and modifiedAt are both the clock's now, and the
// members appear in this fixed order.
TEST_F(SalaryStoreTest, AnEntryHoldsItsMembersInOrderAndFreezesTheRatesOfToday) {
    ASSERT_TRUE(m_salary.saveParams(hourly(40)).hasValue());
    const WorkLogEntry entry = m_salary.setWorkLogOfDate(today, 90.5).value();
    EXPECT_EQ(entry.minutes, 91);
    const std::string now = std::to_string(wednesdayMorning);
    EXPECT_EQ(raw("work_log"),
              R"({"2026-03-04":{"minutes":91,"updatedAt":)" + now +
                  R"(,"billing":{"regularHourly":40,"overtimeHourly":60,"rest":false,"dailyMinutes":480,)"
                  R"("manual":true},"modifiedAt":)" +
                  now + "}}");
}

// The seeded Monday entry carries a snapshot at 30 and revision 7; after the rate becomes 40,
// editing Monday keeps its snapshot and revision and only turns manual to true in place, while
// today takes 40, and days stay in date order.
TEST_F(SalaryStoreTest, APastDayKeepsItsFrozenRatesAndTodayTakesTheCurrentOnes) {
    ASSERT_TRUE(m_salary.saveParams(hourly(30)).hasValue());
    ASSERT_TRUE(
        m_store
            ->set(
                "work_log",
                *parseJson(
                    R"({"2026-03-02":{"minutes":60,"updatedAt":1,"billing":{"regularHourly":30,)"
                    R"("manual":false,"overtimeHourly":45,"rest":false,"dailyMinutes":480},"revision":7}})"))
            .hasValue());
    ASSERT_TRUE(m_salary.saveParams(hourly(40)).hasValue());

    const WorkLogEntry past = m_salary.setWorkLogOfDate(lastMonday, 120).value();
    ASSERT_TRUE(past.billing.has_value());
    EXPECT_EQ(past.billing->regularHourly, 30);
    EXPECT_EQ(past.revision, Json(7));
    const WorkLogEntry now = m_salary.setWorkLogOfDate(today, 120).value();
    EXPECT_EQ(now.billing->regularHourly, 40);

    const Json stored = m_store->get("work_log");
    EXPECT_EQ(toJsonText(stored["2026-03-02"]["billing"]),
              R"({"regularHourly":30,"manual":true,"overtimeHourly":45,"rest":false,"dailyMinutes":480})")
        << "manual keeps its place in a copied snapshot";
    EXPECT_EQ(toJsonText(stored["2026-03-02"]["revision"]), "7");
    std::vector<std::string> order;
    for (const auto& [day, entry] : stored.items()) order.push_back(day);
    EXPECT_EQ(order, (std::vector<std::string>{"2026-03-02", "2026-03-04"}));
}

// After a manual 300-minute entry, an automatic sample, the same 300 by hand and 299.6 rounding to
// 300 all answer the stored entry with its old modifiedAt although the clock moved 60 seconds;
// only 301 writes and takes the new now.
TEST_F(SalaryStoreTest, WritesThatChangeNothingAreSkipped) {
    const WorkLogEntry manual = m_salary.setWorkLogOfDate(today, 300).value();
    const std::string stored = raw("work_log");
    m_clock.advance(60'000);

    const struct {
        const char* name;
        double minutes;
        WorkLogSource source;
    } cases[] = {
        {"automatic sample on a manual day", 95, WorkLogSource::automatic},
        {"the same minutes by hand again", 300, WorkLogSource::manual},
        {"the same minutes rounded", 299.6, WorkLogSource::manual},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const WorkLogEntry answer = m_salary.setWorkLogOfDate(today, c.minutes, c.source).value();
        EXPECT_EQ(answer.minutes, 300);
        EXPECT_EQ(answer.modifiedAt, manual.modifiedAt);
        EXPECT_EQ(raw("work_log"), stored);
    }

    const WorkLogEntry changed = m_salary.setWorkLogOfDate(today, 301).value();
    EXPECT_EQ(changed.modifiedAt, static_cast<double>(m_clock.nowMs()));
}

// With no entry yet for today, resuming at the given 10:30 counts from 09:00, 90 minutes, and
// leaves manual-work history absent.
TEST_F(SalaryStoreTest, ResumingAutomaticTimingKeepsACopyOfTheManualEntry) {
    EXPECT_TRUE(m_salary.setWorkLogOfDate(lastMonday, 30).hasValue());
    EXPECT_EQ(m_salary.resumeAutomaticWork(localInstant(today, 10, 30)).value().minutes, 90)
        << "09:00 to 10:30";
    EXPECT_EQ(raw(storageKeys.manualWorkHistory), "(absent)") << "no entry to copy";

    // Seeds a manual 600-minute entry with revision r9; resuming replaces it with 90 automatic
    // minutes that keep the revision, and it copies the seeded entry under its date into
    // manual-work history.
    ASSERT_TRUE(
        m_store
            ->set("work_log",
                  *parseJson(R"({"2026-03-04":{"minutes":600,"updatedAt":1,"billing":)"
                             R"({"regularHourly":1,"overtimeHourly":2,"rest":false,"dailyMinutes":480,)"
                             R"("manual":true},"revision":"r9","modifiedAt":1}})"))
            .hasValue());
    const Json manual = m_store->get("work_log")["2026-03-04"];
    // One second later the whole-minute count is still 90, but modifiedAt must show the moved
    // clock.
    m_clock.advance(1000);
    const WorkLogEntry resumed = m_salary.resumeAutomaticWork().value();
    EXPECT_EQ(resumed.minutes, 90);
    EXPECT_EQ(resumed.billing->manual, false);
    EXPECT_EQ(resumed.revision, Json("r9"));
    EXPECT_EQ(resumed.modifiedAt, static_cast<double>(m_clock.nowMs()));
    EXPECT_EQ(m_store->get(storageKeys.manualWorkHistory)["2026-03-04"], manual);
    EXPECT_EQ(m_salary.getWorkLogOfDate(today)->minutes, 90);
}

// Slacking off began at 10:00, so resuming at 11:00 counts 09:00 to 10:00, 60 minutes rather than
// 120.
TEST_F(SalaryStoreTest, ResumingCountsOnlyUntilSlackingOffBegan) {
    m_clock.set(localInstant(today, 10, 0));
    EXPECT_TRUE(m_salary.setFishing(true).hasValue());
    m_clock.set(localInstant(today, 11, 0));
    EXPECT_EQ(m_salary.resumeAutomaticWork().value().minutes, 60);
}

} // namespace
} // namespace wt
