/*
 * Exercises AppState over a real LocalStore in a temporary folder, a pinned clock and a
 * CloudHandoff that records what it is asked to queue. Each test builds the state, drives its
 * apply and publish actions, and checks three things together: what subscribers saw, what the
 * store's raw entries hold, and what reached the recording handoff. Write failures are forced by
 * SQLite triggers installed on the same database file through a second connection. The store
 * therefore fails on its own real error path. A last test uses GuestCloudHandoff and checks that
 * the outbox stays empty.
 */
#include "store/app_state.hpp"
#include "store/sync_outbox.hpp"

#include "engine/date_key.hpp"
#include "sql/database.hpp"
#include "store/cloud_handoff.hpp"
#include "store/local_store.hpp"
#include "tests/support/temp_folder.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace wt {
namespace {

// Falls on `today` at 10:30 local time, so actions keyed by the clock's day and actions given
// `today` both reach the "2026-03-04" entry.
const std::int64_t wednesdayMorning = localInstant({2026, 3, 4}, 10, 30);
constexpr CivilDate today{2026, 3, 4};

// Keeps queued settings and work days in call order so tests can count them and inspect each one;
// the wish calls do nothing because no test here queues wishes.
struct RecordingCloud final : CloudHandoff {
    struct WorkDay {
        std::string date;
        double minutes;
        std::optional<BillingSnapshot> billing;
    };
    void queueSettings(const SalaryParams& params) override { settings.push_back(params); }
    void queueWorkDay(const std::string& date, double minutes,
                      const std::optional<BillingSnapshot>& billing) override {
        workDays.push_back({date, minutes, billing});
    }
    void queueWishCreate(const std::string&, double, const std::string&) override {}
    void queueWishUpdate(const Json&, const Json&) override {}
    void queueWishDelete(const Json&) override {}
    std::vector<SalaryParams> settings;
    std::vector<WorkDay> workDays;
};

class AppStateTest : public ::testing::Test {
  protected:
    // A missing key reads as the marker "(absent)", so an expectation can tell a missing entry
    // from any stored text.
    std::string raw(std::string_view key) const { return m_store->getRaw(key).value_or("(absent)"); }

    // Makes every write of `key` fail with `message`, through the database itself.
    void refuseWritesOf(std::string_view key, std::string_view message) {
        // A second connection to the same file; the triggers it creates live in the database and
        // so also refuse the store's own writes.
        auto db = std::move(sql::Database::open(m_folder.file())).value();
        for (const char* event : {"INSERT", "UPDATE", "DELETE"}) {
            // A DELETE trigger only has the OLD row and INSERT or UPDATE only the NEW one, so the
            // WHEN clause tests whichever row the event provides.
            const std::string row = std::string(event) == "DELETE" ? "OLD" : "NEW";
            // Each trigger is named after its event and key, for example "refuse INSERT work_log",
            // which is the name the retry test drops later; RAISE(ABORT) fails the statement with
            // `message` as its error text.
            ASSERT_TRUE(db->execute("CREATE TRIGGER \"refuse " + std::string(event) + " " + std::string(key) +
                                    "\"" + " BEFORE " + event + " ON entries WHEN " + row + ".key = '" +
                                    std::string(key) + "' BEGIN SELECT RAISE(ABORT, '" +
                                    std::string(message) + "'); END;")
                            .hasValue());
        }
    }

    testing::TempFolder m_folder;
    // Members initialise in declaration order, so the folder exists before the store opens its
    // file.
    std::unique_ptr<LocalStore> m_store = std::move(LocalStore::open(m_folder.file())).value();
    PinnedClock m_clock{wednesdayMorning};
    RecordingCloud m_cloud;
};

// A pay day of 0 in a typed record and a text workEnd in a JSON record each fail validation with
// invalidArgument and their own message, and neither one publishes, stores or queues anything.
TEST_F(AppStateTest, ARefusedRecordAnswersItsMessageAndChangesNothing) {
    AppState state(*m_store, m_clock, m_cloud);
    int published = 0;
    // subscribe calls back once at once with the current value, so a count of 1 means nothing was
    // published afterwards.
    auto subscription = state.params().subscribe([&](const SalaryParams&) { ++published; });
    SalaryParams params = defaultParams();
    params.payDay = 0;
    Json asText = toJson(defaultParams());
    asText["workEnd"] = "9:00";

    // applyParams takes either a SalaryParams or a Json record, and both are checked here in one
    // array.
    const Result<SalaryParams> refused[] = {state.applyParams(params), state.applyParams(asText)};
    const Error expected[] = {{ErrorCode::invalidArgument, "发薪日须为1到31日"},
                              {ErrorCode::invalidArgument, "请输入有效的工作与午休时间"}};
    for (int i = 0; i < 2; ++i) {
        ASSERT_FALSE(refused[i].hasValue());
        EXPECT_EQ(refused[i].error(), expected[i]);
    }
    EXPECT_EQ(published, 1) << "only the call at subscription";
    EXPECT_EQ(state.params().get(), defaultParams());
    // The defaults were never written, so the key stays absent rather than holding default text.
    EXPECT_EQ(raw("salary_params"), "(absent)");
    EXPECT_TRUE(m_cloud.settings.empty());
}

TEST_F(AppStateTest, AFailedSettingsWriteAnswersTheDatabasesMessage) {
    AppState state(*m_store, m_clock, m_cloud);
    // The trigger is installed after AppState is built, so only the later save meets it.
    refuseWritesOf("salary_params", "database or disk is full");
    SalaryParams params = defaultParams();
    params.payDay = 10;
    const Result<SalaryParams> refused = state.applyParams(params);
    ASSERT_FALSE(refused.hasValue());
    EXPECT_EQ(refused.error().message, "database or disk is full");
    // 15 is the default pay day, so the in-memory params kept their old value after the refused
    // write.
    EXPECT_EQ(state.params().get().payDay, 15);
    EXPECT_TRUE(m_cloud.settings.empty());
}

TEST_F(AppStateTest, AcceptedSettingsArePublishedAsStoredAndQueued) {
    AppState state(*m_store, m_clock, m_cloud);
    SalaryParams params = defaultParams();
    // Overtime paid by the hour at 0 is switched off on save; the answer, the published value and
    // the queued copy all show the stored form rather than the input.
    params.overtimeType = OvertimeType::hour;
    params.overtimeHourly = 0;
    params.isOvertime = true;
    const Result<SalaryParams> stored = state.applyParams(params);
    ASSERT_TRUE(stored.hasValue());
    EXPECT_FALSE(stored->isOvertime);
    EXPECT_FALSE(state.params().get().isOvertime);
    ASSERT_EQ(m_cloud.settings.size(), 1u);
    EXPECT_FALSE(m_cloud.settings[0].isOvertime);

    // Resetting removes the stored record instead of writing defaults, yet it still queues the
    // defaults for the account.
    EXPECT_EQ(state.applyDefaultParams().value(), defaultParams());
    EXPECT_EQ(state.params().get(), defaultParams());
    ASSERT_EQ(m_cloud.settings.size(), 2u);
    EXPECT_EQ(m_cloud.settings[1], defaultParams()) << "the account's settings are reset too";
    EXPECT_EQ(raw("salary_params"), "(absent)");
}

TEST_F(AppStateTest, EveryWorkLogActionPublishesAndQueuesTheDayEvenWhenNothingChanged) {
    AppState state(*m_store, m_clock, m_cloud);
    std::vector<std::string> published;
    auto subscription = state.workDayChanges().subscribe([&](const WorkDayChange& change) {
        ASSERT_TRUE(change.entry.has_value());
        published.push_back(change.date + " " + toJsonText(toJson(*change.entry)));
    });

    // The first call enters 300 minutes by hand; the automatic sample of 95 then leaves that
    // manual day unchanged, but both calls still publish and queue the stored 300-minute entry.
    const WorkLogEntry manual = state.applyWorkLog(today, 300).value();
    const WorkLogEntry sampled = state.applyWorkLog(today, 95, WorkLogSource::automatic).value();
    EXPECT_EQ(toJson(sampled), toJson(manual));
    ASSERT_EQ(m_cloud.workDays.size(), 2u);
    for (const auto& day : m_cloud.workDays) {
        EXPECT_EQ(day.date, "2026-03-04");
        EXPECT_EQ(day.minutes, 300);
        ASSERT_TRUE(day.billing.has_value());
        // Both queued copies carry the manual flag from the hand-entered entry, not from the
        // automatic call.
        EXPECT_EQ(day.billing->manual, true);
    }
    const std::string day = "2026-03-04 " + toJsonText(toJson(manual));
    EXPECT_EQ(published, (std::vector<std::string>{day, day})) << "one day, never the whole log";
    EXPECT_EQ(state.workLog().size(), 1u);

    // Resuming replaces the manual entry with clock-derived time: 09:00 to the pinned 10:30 gives
    // 90 minutes, queued with manual false.
    EXPECT_EQ(state.resumeAutomaticToday().value().minutes, 90);
    ASSERT_EQ(m_cloud.workDays.size(), 3u);
    EXPECT_EQ(m_cloud.workDays[2].date, "2026-03-04");
    EXPECT_EQ(m_cloud.workDays[2].minutes, 90);
    EXPECT_EQ(m_cloud.workDays[2].billing->manual, false);
    EXPECT_EQ(state.workLog().at("2026-03-04").minutes, 90);
    ASSERT_EQ(published.size(), 3u);
}

// Writes of both work_log and fishing_state are refused, so each of the three actions must return
// the database's message and leave subscribers and the handoff untouched.
TEST_F(AppStateTest, AFailedWriteEndsTheActionBeforeAnythingIsPublishedOrQueued) {
    AppState state(*m_store, m_clock, m_cloud);
    int published = 0;
    auto logSubscription = state.workDayChanges().subscribe([&](const WorkDayChange&) { ++published; });
    auto fishingSubscription = state.fishing().subscribe([&](const FishingState&) { ++published; });
    refuseWritesOf("work_log", "database is locked");
    refuseWritesOf("fishing_state", "database is locked");

    const std::string refusals[] = {
        state.applyWorkLog(today, 60).error().message,
        state.resumeAutomaticToday().error().message,
        state.applyFishing(true).error().message,
    };
    for (const auto& message : refusals) EXPECT_EQ(message, "database is locked");
    EXPECT_EQ(published, 1) << "only the call at subscription";
    EXPECT_TRUE(m_cloud.workDays.empty());
    // The in-memory fishing flag stays false because the write failed before anything changed.
    EXPECT_FALSE(state.fishing().get().isFishing);
}

// The start time is the pinned clock's now, and neither the settings nor the work-day queue of the
// handoff grows.
TEST_F(AppStateTest, SlackingOffIsPublishedAndNeverQueued) {
    AppState state(*m_store, m_clock, m_cloud);
    EXPECT_EQ(state.applyFishing(true).value(), (FishingState{true, wednesdayMorning}));
    EXPECT_EQ(state.fishing().get(), (FishingState{true, wednesdayMorning}));
    EXPECT_TRUE(m_cloud.settings.empty());
    EXPECT_TRUE(m_cloud.workDays.empty());
}

// The braces destroy the first AppState before a second one reads the stored theme from the same
// store.
TEST_F(AppStateTest, TheThemeIsStoredAtStartAndOnEveryChange) {
    {
        AppState state(*m_store, m_clock, m_cloud);
        EXPECT_FALSE(state.isDark().get());
        // Stored as JSON text, hence the quotes around light.
        EXPECT_EQ(raw("theme_mode"), R"("light")") << "the first start stores light";
        state.isDark().set(true);
        EXPECT_EQ(raw("theme_mode"), R"("dark")");
    }
    AppState restarted(*m_store, m_clock, m_cloud);
    EXPECT_TRUE(restarted.isDark().get());
    // Switching off and then on again leaves the last value, dark, stored.
    restarted.isDark().set(false);
    restarted.isDark().set(true);
    EXPECT_EQ(raw("theme_mode"), R"("dark")");
}

// The trigger is in place before construction, so both the first-start write and the later switch
// are refused; the value in memory still flips and construction succeeds.
TEST_F(AppStateTest, AThemeTheStoreRefusesStillSwitchesAndStartsUp) {
    refuseWritesOf("theme_mode", "attempt to write a readonly database");
    AppState state(*m_store, m_clock, m_cloud);
    state.isDark().set(true);
    EXPECT_TRUE(state.isDark().get());
    EXPECT_EQ(raw("theme_mode"), "(absent)");
}

// A writer that uses the store directly, bypassing AppState, replaces the settings and the log;
// the publish calls must re-read the store and publish that.
TEST_F(AppStateTest, AWriterBehindTheActionsPublishesWhatItStored) {
    AppState state(*m_store, m_clock, m_cloud);
    ASSERT_TRUE(state.applyWorkLog({2026, 3, 1}, 60).hasValue());
    ASSERT_TRUE(state.applyWorkLog({2026, 3, 3}, 90).hasValue());
    // After the edits the log lacks 03-01, gains 03-02 with 300 minutes and keeps 03-03 as
    // AppState wrote it.
    Json log = m_store->get("work_log");
    log.erase("2026-03-01");
    log["2026-03-02"] = *parseJson(R"({"minutes":300})");
    ASSERT_TRUE(m_store->set("salary_params", *parseJson(R"({"payDay":9})")).hasValue());
    ASSERT_TRUE(m_store->set("work_log", log).hasValue());

    int published = 0;
    auto subscription = state.params().subscribe([&](const SalaryParams&) { ++published; });
    std::vector<std::string> days;
    auto daySubscription = state.workDayChanges().subscribe([&](const WorkDayChange& change) {
        days.push_back(change.date + (change.entry ? " " + formatNumber(change.entry->minutes) : " gone"));
        // The state's log is updated before each change is published, so a subscriber can already
        // read it.
        EXPECT_EQ(state.workLog().contains(change.date), change.entry.has_value())
            << "the log already holds it";
    });
    // The call at subscription plus two publishes of identical params make 3, since a publish
    // notifies even when nothing changed.
    state.publishStoredParams();
    state.publishStoredParams();
    // Compares the stored log with the state's log day by day: 03-01 vanished and is published
    // without an entry, 03-02 appeared, and 03-03 is equal and not published.
    state.publishStoredWorkLog();
    EXPECT_EQ(state.params().get().payDay, 9);
    EXPECT_EQ(published, 3) << "a record notifies even when equal";
    EXPECT_EQ(days, (std::vector<std::string>{"2026-03-01 gone", "2026-03-02 300"}))
        << "only the changed days";
    EXPECT_EQ(state.workLog().size(), 2u);
}

// After a refused automatic write, the same sample must be written again on the next call instead
// of being treated as already recorded.
TEST_F(AppStateTest, TheAutomaticRecordIsTriedAgainAfterAFailedWrite) {
    AppState state(*m_store, m_clock, m_cloud);
    DayProgress progress;
    progress.state = DayState::working;
    progress.workedMinutes = 90;
    refuseWritesOf("work_log", "database is locked");
    EXPECT_FALSE(state.recordWorkedTime(today, progress).hasValue());
    {
        // Drops the three triggers refuseWritesOf created for work_log, found by their names.
        auto db = std::move(sql::Database::open(m_folder.file())).value();
        for (const char* event : {"INSERT", "UPDATE", "DELETE"})
            ASSERT_TRUE(
                db->execute(std::string("DROP TRIGGER \"refuse ") + event + " work_log\"").hasValue());
    }
    EXPECT_TRUE(state.recordWorkedTime(today, progress).hasValue());
    EXPECT_EQ(state.workLog().at("2026-03-04").minutes, 90);
    // Only the successful write reached the handoff.
    EXPECT_EQ(m_cloud.workDays.size(), 1u);
}

// Builds its own store outside the fixture; with the guest handoff, accepted settings and work-log
// writes leave the store's outbox empty.
TEST(GuestCloudHandoff, QueuesNothing) {
    testing::TempFolder folder;
    auto store = std::move(LocalStore::open(folder.file())).value();
    PinnedClock clock{wednesdayMorning};
    GuestCloudHandoff guest;
    AppState state(*store, clock, guest);
    EXPECT_TRUE(state.applyParams(defaultParams()).hasValue());
    EXPECT_TRUE(state.applyWorkLog(today, 60).hasValue());
    EXPECT_TRUE(outboxEntries(*store, "").empty());
}

} // namespace
} // namespace wt
