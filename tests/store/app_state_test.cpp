#include "store/app_state.hpp"

#include "engine/date_key.hpp"
#include "store/cloud_handoff.hpp"
#include "store/local_store.hpp"
#include "store/message_port.hpp"
#include "sql/database.hpp"
#include "store/store_error.hpp"
#include "tests/support/temp_folder.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace wt {
namespace {

const std::int64_t wednesdayMorning = localInstant({2026, 3, 4}, 10, 30);
constexpr CivilDate today{2026, 3, 4};

struct RecordingMessages final : MessagePort {
    void showMessage(const std::string& text) override { shown.push_back(text); }
    std::vector<std::string> shown;
};

struct RecordingCloud final : CloudHandoff {
    struct WorkDay {
        std::string date;
        double minutes;
        std::optional<BillingSnapshot> billing;
    };
    void queueSettings(const SalaryParams& params) override { settings.push_back(params); }
    void queueWorkDay(const std::string& date, double minutes, const std::optional<BillingSnapshot>& billing) override {
        workDays.push_back({date, minutes, billing});
    }
    std::vector<SalaryParams> settings;
    std::vector<WorkDay> workDays;
};

class AppStateTest : public ::testing::Test {
  protected:
    std::string raw(std::string_view key) const { return m_store->getRaw(key).value_or("(absent)"); }

    // Makes every write of `key` fail with `message`, through the database itself.
    void refuseWritesOf(std::string_view key, std::string_view message) {
        auto db = std::move(sql::Database::open(m_folder.file())).value();
        for (const char* event : {"INSERT", "UPDATE", "DELETE"}) {
            const std::string row = std::string(event) == "DELETE" ? "OLD" : "NEW";
            ASSERT_TRUE(db->execute("CREATE TRIGGER \"refuse " + std::string(event) + " " + std::string(key) + "\"" + " BEFORE " + event +
                                    " ON entries WHEN " + row + ".key = '" + std::string(key) +
                                    "' BEGIN SELECT RAISE(ABORT, '" + std::string(message) + "'); END;")
                            .hasValue());
        }
    }

    testing::TempFolder m_folder;
    std::unique_ptr<LocalStore> m_store = std::move(LocalStore::open(m_folder.file())).value();
    PinnedClock m_clock{wednesdayMorning};
    RecordingMessages m_messages;
    RecordingCloud m_cloud;
};

TEST_F(AppStateTest, ARefusedRecordIsShownAndChangesNothing) {
    AppState state(*m_store, m_clock, m_cloud, m_messages);
    int published = 0;
    auto subscription = state.params().subscribe([&](const SalaryParams&) { ++published; });
    SalaryParams params = defaultParams();
    params.payDay = 0;
    Json asText = toJson(defaultParams());
    asText["workEnd"] = "9:00";

    state.applyParams(params);
    state.applyParams(asText);
    EXPECT_EQ(m_messages.shown, (std::vector<std::string>{"发薪日须为1到31日", "请输入有效的工作与午休时间"}));
    EXPECT_EQ(published, 1) << "only the call at subscription";
    EXPECT_EQ(state.params().get(), defaultParams());
    EXPECT_EQ(raw("salary_params"), "(absent)");
    EXPECT_TRUE(m_cloud.settings.empty());
}

TEST_F(AppStateTest, AFailedSettingsWriteShowsTheDatabasesMessage) {
    AppState state(*m_store, m_clock, m_cloud, m_messages);
    refuseWritesOf("salary_params", "database or disk is full");
    SalaryParams params = defaultParams();
    params.payDay = 10;
    state.applyParams(params);
    EXPECT_EQ(m_messages.shown, std::vector<std::string>{"database or disk is full"});
    EXPECT_EQ(state.params().get().payDay, 15);
    EXPECT_TRUE(m_cloud.settings.empty());
}

TEST_F(AppStateTest, AcceptedSettingsArePublishedAsStoredAndQueued) {
    AppState state(*m_store, m_clock, m_cloud, m_messages);
    SalaryParams params = defaultParams();
    params.overtimeType = OvertimeType::hour;
    params.overtimeHourly = 0;
    params.isOvertime = true;
    state.applyParams(params);
    EXPECT_FALSE(state.params().get().isOvertime);
    ASSERT_EQ(m_cloud.settings.size(), 1u);
    EXPECT_FALSE(m_cloud.settings[0].isOvertime);
    EXPECT_TRUE(m_messages.shown.empty());

    EXPECT_EQ(state.applyDefaultParams(), defaultParams());
    EXPECT_EQ(state.params().get(), defaultParams());
    ASSERT_EQ(m_cloud.settings.size(), 2u);
    EXPECT_EQ(m_cloud.settings[1], defaultParams()) << "the account's settings are reset too";
    EXPECT_EQ(raw("salary_params"), "(absent)");
}

TEST_F(AppStateTest, EveryWorkLogActionQueuesTheDayEvenWhenNothingChanged) {
    AppState state(*m_store, m_clock, m_cloud, m_messages);
    std::vector<std::size_t> sizes;
    auto subscription = state.workLog().subscribe([&](const WorkLog& log) { sizes.push_back(log.size()); });

    const WorkLogEntry manual = state.applyWorkLog(today, 300);
    const WorkLogEntry sampled = state.applyWorkLog(today, 95, WorkLogSource::automatic);
    EXPECT_EQ(toJson(sampled), toJson(manual));
    ASSERT_EQ(m_cloud.workDays.size(), 2u);
    for (const auto& day : m_cloud.workDays) {
        EXPECT_EQ(day.date, "2026-03-04");
        EXPECT_EQ(day.minutes, 300);
        ASSERT_TRUE(day.billing.has_value());
        EXPECT_EQ(day.billing->manual, true);
    }
    EXPECT_EQ(sizes, (std::vector<std::size_t>{0, 1, 1}));

    state.resumeAutomaticToday();
    ASSERT_EQ(m_cloud.workDays.size(), 3u);
    EXPECT_EQ(m_cloud.workDays[2].date, "2026-03-04");
    EXPECT_EQ(m_cloud.workDays[2].minutes, 90);
    EXPECT_EQ(m_cloud.workDays[2].billing->manual, false);
    EXPECT_EQ(state.workLog().get().at("2026-03-04").minutes, 90);
}

TEST_F(AppStateTest, AFailedWriteEndsTheActionBeforeAnythingIsPublishedOrQueued) {
    AppState state(*m_store, m_clock, m_cloud, m_messages);
    int published = 0;
    auto logSubscription = state.workLog().subscribe([&](const WorkLog&) { ++published; });
    auto fishingSubscription = state.fishing().subscribe([&](const FishingState&) { ++published; });
    refuseWritesOf("work_log", "database is locked");
    refuseWritesOf("fishing_state", "database is locked");

    EXPECT_THROW(state.applyWorkLog(today, 60), StoreWriteError);
    EXPECT_THROW(state.resumeAutomaticToday(), StoreWriteError);
    EXPECT_THROW(state.applyFishing(true), StoreWriteError);
    EXPECT_EQ(published, 2) << "only the calls at subscription";
    EXPECT_TRUE(m_cloud.workDays.empty());
    EXPECT_FALSE(state.fishing().get().isFishing);
}

TEST_F(AppStateTest, SlackingOffIsPublishedAndNeverQueued) {
    AppState state(*m_store, m_clock, m_cloud, m_messages);
    state.applyFishing(true);
    EXPECT_EQ(state.fishing().get(), (FishingState{true, wednesdayMorning}));
    EXPECT_TRUE(m_cloud.settings.empty());
    EXPECT_TRUE(m_cloud.workDays.empty());
}

TEST_F(AppStateTest, TheThemeIsStoredAtStartAndOnEveryChange) {
    {
        AppState state(*m_store, m_clock, m_cloud, m_messages);
        EXPECT_FALSE(state.isDark().get());
        EXPECT_EQ(raw("theme_mode"), R"("light")") << "the first start stores light";
        state.isDark().set(true);
        EXPECT_EQ(raw("theme_mode"), R"("dark")");
    }
    AppState restarted(*m_store, m_clock, m_cloud, m_messages);
    EXPECT_TRUE(restarted.isDark().get());
    restarted.isDark().set(false);
    restarted.isDark().set(true);
    EXPECT_EQ(raw("theme_mode"), R"("dark")");
}

TEST_F(AppStateTest, AThemeTheStoreRefusesStillSwitchesAndStartsUp) {
    refuseWritesOf("theme_mode", "attempt to write a readonly database");
    AppState state(*m_store, m_clock, m_cloud, m_messages);
    state.isDark().set(true);
    EXPECT_TRUE(state.isDark().get());
    EXPECT_EQ(raw("theme_mode"), "(absent)");
}

TEST_F(AppStateTest, ReloadsReadWhatTheSyncStoredBehindItsBack) {
    AppState state(*m_store, m_clock, m_cloud, m_messages);
    m_store->set("salary_params", *parseJson(R"({"payDay":9})"));
    m_store->set("work_log", *parseJson(R"({"2026-03-02":{"minutes":300}})"));
    int published = 0;
    auto subscription = state.params().subscribe([&](const SalaryParams&) { ++published; });
    state.reloadParams();
    state.reloadParams();
    state.reloadWorkLog();
    EXPECT_EQ(state.params().get().payDay, 9);
    EXPECT_EQ(published, 3) << "a record notifies even when equal";
    EXPECT_EQ(state.workLog().get().size(), 1u);
}

TEST(GuestCloudHandoff, QueuesNothing) {
    testing::TempFolder folder;
    auto store = std::move(LocalStore::open(folder.file())).value();
    PinnedClock clock{wednesdayMorning};
    RecordingMessages messages;
    GuestCloudHandoff guest;
    AppState state(*store, clock, guest, messages);
    state.applyParams(defaultParams());
    state.applyWorkLog(today, 60);
    for (const char* key : {"sync_outbox:guest", "sync_outbox:"}) EXPECT_FALSE(store->getRaw(key).has_value()) << key;
}

} // namespace
} // namespace wt
