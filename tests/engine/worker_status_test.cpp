/*
 * Tests for workerStatus, which picks the worker picture's id, name and image path from the
 * params, the instant, the DayState and the slacking-off timer. On an ordinary day the id follows
 * clock bands. Leave, rest days, the timer and late night override the clock as the second test
 * pins down. The path is built from trade, gender, id and name.
 */
#include "engine/worker_status.hpp"

#include "base/local_time.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace wt {
namespace {

// Thursday 2026-01-08 is an ordinary working day; Saturday 2026-01-17 rests under `double`.
constexpr CivilDate workingDay{2026, 1, 8};
constexpr CivilDate saturday{2026, 1, 17};

// Turns a local date and clock time into the instant workerStatus takes.
std::int64_t at(CivilDate date, int hours, int minutes) { return localInstant(date, hours, minutes); }

// The bands follow the clock more than the state: 9:00 before and 9:59 working both give 01, and
// 12:30 lunch and 13:29 working both give 05. The bands are: 01 until 10:00, 02, then 03 at 11:00,
// 04 at 12:00, 05 at 12:30, 06 at 13:30, 07 at 14:30, 08 at 17:30, 09 at 17:50, 10 at 18:00, and
// 05 from 22:00 through 4:59.
TEST(WorkerStatus, FollowsTheDefaultWorkingDay) {
    const struct {
        int hours, minutes;
        DayState state;
        const char* id;
        const char* name;
    } cases[] = {
        {5, 0, DayState::before, "01", "精神满满"},    {9, 0, DayState::before, "01", "精神满满"},
        {9, 59, DayState::working, "01", "精神满满"},  {10, 0, DayState::working, "02", "努力工作"},
        {10, 59, DayState::working, "02", "努力工作"}, {11, 0, DayState::working, "03", "摸鱼"},
        {11, 59, DayState::working, "03", "摸鱼"},     {12, 0, DayState::lunch, "04", "吃饭"},
        {12, 29, DayState::lunch, "04", "吃饭"},       {12, 30, DayState::lunch, "05", "休息"},
        {13, 29, DayState::working, "05", "休息"},     {13, 30, DayState::working, "06", "困"},
        {14, 29, DayState::working, "06", "困"},       {14, 30, DayState::working, "07", "工作中"},
        {17, 29, DayState::working, "07", "工作中"},   {17, 30, DayState::working, "08", "等下班"},
        {17, 49, DayState::working, "08", "等下班"},   {17, 50, DayState::working, "09", "满身疲惫"},
        {17, 59, DayState::working, "09", "满身疲惫"}, {18, 0, DayState::after, "10", "下班了开心"},
        {21, 59, DayState::after, "10", "下班了开心"}, {22, 0, DayState::after, "05", "休息"},
        {23, 30, DayState::after, "05", "休息"},       {0, 0, DayState::before, "05", "休息"},
        {4, 59, DayState::before, "05", "休息"},
    };
    const SalaryParams params = defaultParams();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.hours) + ":" + std::to_string(c.minutes));
        const WorkerStatus status =
            workerStatus(params, at(workingDay, c.hours, c.minutes), c.state, SlackingOff::stopped);
        EXPECT_EQ(status.id, c.id);
        EXPECT_EQ(status.name, c.name);
        // Defaults give the office folder and the male picture.
        EXPECT_EQ(status.imgPath, std::string("/assets/workers/office/") + c.id + "-男-" + c.name + ".webp");
    }
}

// Saturday cases pass their state directly, so no overtime flag is set: before gives 01, working
// 02 and after 10. A running timer forces 03 while working, even past the end, but not at lunch or
// after 22:00. Without lunch, band 03 runs through 12:29. A lunch window ending at 10:00 leaves
// 11:30 in band 03.
TEST(WorkerStatus, DayStateAndTimerComeBeforeTheClock) {
    const auto noLunch = [](SalaryParams& p) { p.hasLunch = false; };
    const auto lunchBeforeWork = [](SalaryParams& p) {
        p.lunchStart = "08:00";
        p.lunchEnd = "10:00";
    };
    const auto keep = [](SalaryParams&) {};
    const struct {
        const char* what;
        std::function<void(SalaryParams&)> change;
        CivilDate date;
        int hours, minutes;
        DayState state;
        SlackingOff slacking;
        const char* id;
    } cases[] = {
        {"leave all day", keep, workingDay, 10, 0, DayState::leave, SlackingOff::stopped, "05"},
        {"rest day without overtime", keep, saturday, 15, 0, DayState::holiday, SlackingOff::stopped, "01"},
        {"rest day with overtime, before the start", keep, saturday, 7, 0, DayState::before,
         SlackingOff::stopped, "01"},
        {"rest day with overtime, working", keep, saturday, 10, 0, DayState::working, SlackingOff::stopped,
         "02"},
        {"rest day with overtime, after the end", keep, saturday, 18, 30, DayState::after,
         SlackingOff::stopped, "10"},
        {"before the start on a working day", keep, workingDay, 8, 0, DayState::before, SlackingOff::stopped,
         "01"},
        {"slacking off while working", keep, workingDay, 10, 30, DayState::working, SlackingOff::running,
         "03"},
        {"slacking off past the end, day frozen at its start", keep, workingDay, 18, 30, DayState::working,
         SlackingOff::running, "03"},
        {"slacking off during lunch follows the clock", keep, workingDay, 12, 10, DayState::lunch,
         SlackingOff::running, "04"},
        {"night beats the timer", keep, workingDay, 22, 30, DayState::working, SlackingOff::running, "05"},
        {"no lunch, 12:15", noLunch, workingDay, 12, 15, DayState::working, SlackingOff::stopped, "03"},
        {"no lunch, 12:29", noLunch, workingDay, 12, 29, DayState::working, SlackingOff::stopped, "03"},
        {"no lunch, 12:30", noLunch, workingDay, 12, 30, DayState::working, SlackingOff::stopped, "05"},
        {"lunch before the start does not apply", lunchBeforeWork, workingDay, 11, 30, DayState::working,
         SlackingOff::stopped, "03"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SalaryParams params = defaultParams();
        c.change(params);
        EXPECT_EQ(workerStatus(params, at(c.date, c.hours, c.minutes), c.state, c.slacking).id, c.id);
    }
}

// At 13:45 every case falls in band 06, so only the trade folder and gender in the path change.
TEST(WorkerStatus, ImagePathNamesTradeGenderAndState) {
    const struct {
        JobType jobType;
        Gender gender;
        const char* path;
    } cases[] = {
        {JobType::construction, Gender::female, "/assets/workers/construction/06-女-困.webp"},
        {JobType::sales, Gender::male, "/assets/workers/sales/06-男-困.webp"},
        {JobType::catering, Gender::female, "/assets/workers/catering/06-女-困.webp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        SalaryParams params = defaultParams();
        params.jobType = c.jobType;
        params.gender = c.gender;
        EXPECT_EQ(
            workerStatus(params, at(workingDay, 13, 45), DayState::working, SlackingOff::stopped).imgPath,
            c.path);
    }
}

} // namespace
} // namespace wt
