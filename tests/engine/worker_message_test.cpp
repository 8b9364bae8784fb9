/*
 * Tests for workerMessage, which picks the text and sub lines shown beside the worker picture. It
 * works from the params, the instant, the DayState, the status name and the slacking-off timer.
 * The cases fix a precedence: late-night hours win over a running timer, and the timer wins over
 * the day state. Each remaining state draws from its own list by day of month, except working,
 * whose line follows the minutes since the work start. The last test chains dayProgress,
 * workerStatus and workerMessage as one refresh would.
 */
#include "engine/worker_message.hpp"

#include "base/local_time.hpp"
#include "engine/day_progress.hpp"
#include "engine/worker_status.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace wt {
namespace {

// Turns a local date and clock time into the instant the engine functions take.
std::int64_t at(CivilDate date, int hours, int minutes) { return localInstant(date, hours, minutes); }

// Day 8 of the month picks index 8 mod the list length.
constexpr CivilDate workingDay{2026, 1, 8};
constexpr CivilDate saturday{2026, 1, 17};

// States are passed by hand, so any state can be paired with any clock time. Other days of the
// month reach other entries of the same list.
TEST(WorkerMessage, PicksTheLineOfTheDay) {
    const auto keep = [](SalaryParams&) {};
    const auto restToday = [](SalaryParams& p) { p.restDates = RestDates({"2026-01-08"}); };
    // The rest date set here is not workingDay, so only isLeave marks the day. It picks a
    // different line from a marked rest date.
    const auto onLeave = [](SalaryParams& p) {
        p.isLeave = true;
        p.restDates = RestDates({"2026-01-09"});
    };
    const struct {
        const char* what;
        std::function<void(SalaryParams&)> change;
        CivilDate date;
        int hours, minutes;
        DayState state;
        SlackingOff slacking;
        const char* text;
        const char* sub;
    } cases[] = {
        {"night, after work", keep, workingDay, 23, 30, DayState::after, SlackingOff::stopped,
         "这么晚还在忙吗？", "记得对自己温柔一点，先照顾好自己"},
        {"night beats the timer",
         keep,
         {2026, 1, 10},
         4,
         59,
         DayState::before,
         SlackingOff::running,
         "夜深了，早点休息呀～",
         "身体是赚钱的本钱，明天再战"},
        {"timer while working", keep, workingDay, 10, 30, DayState::working, SlackingOff::running,
         "摸鱼也是一种休息呀～", "偶尔偷个懒，才有力气走更远"},
        {"timer whatever the state",
         keep,
         {2026, 1, 7},
         18,
         30,
         DayState::after,
         SlackingOff::running,
         "累了就歇会儿吧",
         "不用每一秒都逼自己往前冲"},
        {"after work", keep, workingDay, 18, 30, DayState::after, SlackingOff::stopped,
         "今天的付出，都会变成明天的回报", "你值得所有好结果"},
        {"after work, last of the list",
         keep,
         {2026, 1, 5},
         19,
         0,
         DayState::after,
         SlackingOff::stopped,
         "把工作的烦恼留在公司吧",
         "剩下的时间，只属于你自己"},
        {"leave by rest date", restToday, workingDay, 10, 0, DayState::leave, SlackingOff::stopped,
         "今天休息，好好放松", "调整状态，劳逸结合"},
        {"leave by isLeave", onLeave, workingDay, 10, 0, DayState::leave, SlackingOff::stopped,
         "请假啦，好好休息", "调整状态，劳逸结合"},
        {"rest day", keep, saturday, 15, 0, DayState::holiday, SlackingOff::stopped, "休息不是偷懒，是在充电",
         "今天只做让自己开心的事"},
        {"rest day with overtime, before the start", keep, saturday, 7, 0, DayState::before,
         SlackingOff::stopped, "休息不是偷懒，是在充电", "今天只做让自己开心的事"},
        {"statutory holiday, before the start",
         keep,
         {2026, 1, 1},
         8,
         0,
         DayState::before,
         SlackingOff::stopped,
         "周末快乐，好好陪陪自己",
         "你值得一段不被打扰的时光"},
        {"early morning", keep, workingDay, 8, 59, DayState::before, SlackingOff::stopped,
         "早安，新的一天开始啦", "出门注意安全，记得吃早餐"},
        {"at the start", keep, workingDay, 9, 0, DayState::before, SlackingOff::stopped, "准备开工了吗？",
         "调整好状态，元气满满地上班"},
        {"lunch", keep, workingDay, 12, 30, DayState::lunch, SlackingOff::stopped, "吃饱了才有力气赚钱",
         "午休时间，属于你自己"},
        {"lunch, first of the list",
         keep,
         {2026, 1, 6},
         12,
         30,
         DayState::lunch,
         SlackingOff::stopped,
         "午休啦，金额先暂停一下～",
         "好好吃饭，下午继续赚"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SalaryParams params = defaultParams();
        c.change(params);
        // The status name is fixed; none of the expected lines here embeds it.
        const WorkerMessage message =
            workerMessage(params, at(c.date, c.hours, c.minutes), c.state, "工作中", c.slacking);
        EXPECT_EQ(message.text, c.text);
        EXPECT_EQ(message.sub, c.sub);
    }
}

TEST(WorkerMessage, WorkingLinesFollowTheMinutesSinceTheStart) {
    const struct {
        int sinceStart;
        const char* statusName;
        const char* text;
        const char* sub;
    } cases[] = {
        {1, "精神满满", "该喝水啦，补充水分", "久坐伤身，站起来伸个懒腰吧"}, // n > 0 and n mod 50 < 5
        {5, "精神满满", "专注工作的你最棒", "现在的状态：精神满满"},
        {29, "", "专注工作的你最棒", ""},
        {30, "努力工作", "每一秒都在为梦想加油", "慢慢来，比较快"},
        {50, "", "该喝水啦，补充水分", "久坐伤身，站起来伸个懒腰吧"},
        {54, "", "该喝水啦，补充水分", "久坐伤身，站起来伸个懒腰吧"},
        {55, "", "每一秒都在为梦想加油", "慢慢来，比较快"},
        {60, "", "保持节奏，稳稳向前", "你走的每一步，都算数"},
        {90, "", "别急，一切都会好起来的", "你正在成为更好的自己"},
        {100, "", "该喝水啦，补充水分", "久坐伤身，站起来伸个懒腰吧"},
        {120, "", "工作有点久啦", "久坐伤身，站起来伸个懒腰吧"},
        {124, "", "工作有点久啦", "久坐伤身，站起来伸个懒腰吧"},
        {130, "", "今天也在认真生活呢", "这就已经很了不起了"},
        {150, "困", "该喝水啦，补充水分", "久坐伤身，站起来伸个懒腰吧"},
        {155, "困", "专注工作的你最棒", "现在的状态：困"},
        {240, "", "工作有点久啦", "久坐伤身，站起来伸个懒腰吧"},
        {600, "", "该喝水啦，补充水分", "久坐伤身，站起来伸个懒腰吧"},
        // A working state handed in before the start still gets a line: floor(-60 / 30) mod 5 = 3.
        {-60, "", "别急，一切都会好起来的", "你正在成为更好的自己"},
    };
    SalaryParams params = defaultParams();
    params.workStart = "06:00";
    params.workEnd = "21:00";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sinceStart);
        // Offsets count from 06:00. -60 gives minute 300, which is 05:00, still sent as working.
        const int minuteOfDay = 6 * 60 + c.sinceStart;
        const WorkerMessage message =
            workerMessage(params, at({2026, 1, 8}, minuteOfDay / 60, minuteOfDay % 60), DayState::working,
                          c.statusName, SlackingOff::stopped);
        EXPECT_EQ(message.text, c.text);
        EXPECT_EQ(message.sub, c.sub);
    }
}

// 11:00 under defaultParams lands on the long-work line, so only the reminder sub varies by trade.
// Office and sales share one sub, catering, delivery and transport share another, and construction
// has its own.
TEST(WorkerMessage, ReminderFitsTheTrade) {
    const struct {
        JobType jobType;
        const char* sub;
    } cases[] = {
        {JobType::office, "久坐伤身，站起来伸个懒腰吧"}, {JobType::sales, "久坐伤身，站起来伸个懒腰吧"},
        {JobType::catering, "忙里偷闲，坐下歇歇脚吧"},   {JobType::delivery, "忙里偷闲，坐下歇歇脚吧"},
        {JobType::transport, "忙里偷闲，坐下歇歇脚吧"},  {JobType::construction, "注意安全，及时补充水分"},
    };
    SalaryParams params = defaultParams();
    for (const auto& c : cases) {
        SCOPED_TRACE(keyOf(c.jobType));
        params.jobType = c.jobType;
        const WorkerMessage message =
            workerMessage(params, at({2026, 1, 8}, 11, 0), DayState::working, "", SlackingOff::stopped);
        EXPECT_EQ(message.text, "工作有点久啦");
        EXPECT_EQ(message.sub, c.sub);
    }
}

// The clock page's full refresh: the day evaluated at whole minutes (at the slacking-off start while
// the timer runs), then the picture, then the message naming the picture.
TEST(WorkerMessage, FollowsTheEvaluatedDay) {
    // Here the state comes from dayProgress, so params alone (overtime flag, rest dates, leave)
    // decide it instead of a hand-picked state.
    const auto keep = [](SalaryParams&) {};
    const auto overtime = [](SalaryParams& p) { p.isOvertime = true; };
    const auto restToday = [](SalaryParams& p) { p.restDates = RestDates({"2026-01-08"}); };
    const auto onLeave = [](SalaryParams& p) { p.isLeave = true; };
    const struct {
        const char* what;
        std::function<void(SalaryParams&)> change;
        CivilDate date;
        int hours, minutes;
        int slackingSince; // hour of the day the timer started, 0 when it does not run
        const char* id;
        const char* text;
    } cases[] = {
        {"late overtime evening", overtime, workingDay, 23, 30, 0, "05", "这么晚还在忙吗？"},
        {"rest day without overtime", keep, saturday, 15, 0, 0, "01", "休息不是偷懒，是在充电"},
        {"rest day with overtime, early", overtime, saturday, 7, 0, 0, "01", "休息不是偷懒，是在充电"},
        {"rest day with overtime, working", overtime, saturday, 10, 0, 0, "02", "保持节奏，稳稳向前"},
        {"slacking off since 10:00", keep, workingDay, 10, 30, 10, "03", "摸鱼也是一种休息呀～"},
        {"still slacking off after the end", keep, workingDay, 18, 30, 10, "03", "摸鱼也是一种休息呀～"},
        {"marked day off", restToday, workingDay, 11, 0, 0, "05", "今天休息，好好放松"},
        {"on leave", onLeave, workingDay, 11, 0, 0, "05", "请假啦，好好休息"},
        {"ordinary afternoon", keep, workingDay, 15, 10, 0, "07", "保持节奏，稳稳向前"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SalaryParams params = defaultParams();
        c.change(params);
        const std::int64_t now = at(c.date, c.hours, c.minutes);
        // The timer starts on the hour of slackingSince, on the same date. A value of 0 leaves
        // both the start and the timer off.
        const std::int64_t slackingStart = c.slackingSince > 0 ? at(c.date, c.slackingSince, 0) : 0;
        const SlackingOff slacking = slackingStart > 0 ? SlackingOff::running : SlackingOff::stopped;
        // With a timer from 10:00, the 18:30 case still yields status "03" and the slacking line
        // rather than an after-work one.
        const DayState state = dayProgress(params, now, slackingStart, nullptr).state;
        // The status name feeds the message, so a working line that names the state matches the
        // picture.
        const WorkerStatus status = workerStatus(params, now, state, slacking);
        EXPECT_EQ(status.id, c.id);
        EXPECT_EQ(workerMessage(params, now, state, status.name, slacking).text, c.text);
    }
}

} // namespace
} // namespace wt
