/*
 * Chooses the message pair by checking rules in a fixed order. Late night comes first, then a
 * running slacking timer, then the day state. During work the choice depends on minutes since the
 * work start. Where a rule offers several lines, pick takes the day of the month modulo the number
 * of lines. The job type decides the reminder shown beneath drinking and long-stretch messages.
 */
#include "engine/worker_message.hpp"

#include "base/local_time.hpp"
#include "engine/calendar.hpp"
#include "engine/rates.hpp"

#include <array>

namespace wt {

namespace {

struct Line {
    std::string_view text;
    std::string_view sub;
};

constexpr std::array<Line, 5> nightLines{{
    {"夜深了，早点休息呀～", "身体是赚钱的本钱，明天再战"},
    {"我知道，你已经很努力了～", "今天到此为止，剩下的交给明天"},
    {"别熬了，好好睡一觉吧", "你不是机器，休息也是努力的一部分"},
    {"这么晚还在忙吗？", "记得对自己温柔一点，先照顾好自己"},
    {"辛苦了，今天就到这里吧", "夜色这么深，该把时间还给自己了"},
}};

constexpr std::array<Line, 4> slackingLines{{
    {"摸鱼也是一种休息呀～", "偶尔偷个懒，才有力气走更远"},
    {"允许自己喘口气", "你已经做得很好了，别太紧绷"},
    {"这一刻，时间是你的", "放空一下，也是在给自己充电"},
    {"累了就歇会儿吧", "不用每一秒都逼自己往前冲"},
}};

constexpr std::array<Line, 6> afterWorkLines{{
    {"辛苦啦，今天也努力了呢", "愿你的每一秒都被温柔以待"},
    {"下班快乐，好好放松一下", "今天辛苦了，回家好好歇歇"},
    {"今天的付出，都会变成明天的回报", "你值得所有好结果"},
    {"收工！记得吃顿好的犒劳自己", "努力了一天的你，辛苦了"},
    {"又扛过了一天，真棒", "别对自己太苛刻，你已经够好了"},
    {"把工作的烦恼留在公司吧", "剩下的时间，只属于你自己"},
}};

constexpr std::string_view restDateLeave = "今天休息，好好放松";
constexpr std::string_view askedLeave = "请假啦，好好休息";
constexpr std::string_view leaveSub = "调整状态，劳逸结合";

constexpr std::array<Line, 3> restDayLines{{
    {"今天是休息日，尽情享受吧", "暂时放下工作的烦恼"},
    {"周末快乐，好好陪陪自己", "你值得一段不被打扰的时光"},
    {"休息不是偷懒，是在充电", "今天只做让自己开心的事"},
}};

constexpr Line earlyMorning{"早安，新的一天开始啦", "出门注意安全，记得吃早餐"};
constexpr Line aboutToStart{"准备开工了吗？", "调整好状态，元气满满地上班"};

constexpr std::array<Line, 3> lunchLines{{
    {"午休啦，金额先暂停一下～", "好好吃饭，下午继续赚"},
    {"该休息就休息", "午休不扣钱，放心睡会儿"},
    {"吃饱了才有力气赚钱", "午休时间，属于你自己"},
}};

constexpr std::string_view deskReminder = "久坐伤身，站起来伸个懒腰吧";
constexpr std::string_view onFeetReminder = "忙里偷闲，坐下歇歇脚吧";
constexpr std::string_view siteReminder = "注意安全，及时补充水分";

constexpr std::string_view drinkWater = "该喝水啦，补充水分";
constexpr std::string_view longStretch = "工作有点久啦";

// The first entry's second line names the current state instead: see statusPrefix.
constexpr std::array<Line, 5> workingLines{{
    {"专注工作的你最棒", ""},
    {"每一秒都在为梦想加油", "慢慢来，比较快"},
    {"保持节奏，稳稳向前", "你走的每一步，都算数"},
    {"别急，一切都会好起来的", "你正在成为更好的自己"},
    {"今天也在认真生活呢", "这就已经很了不起了"},
}};
constexpr std::string_view statusPrefix = "现在的状态：";

constexpr std::string_view idle = "你的青春，每一秒都很值钱～";

// Floor division and modulo, so that a time before the work start still picks a line.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    // C++ division truncates toward zero, so one is subtracted when the signs differ and there is
    // a remainder. Example: −7 / 30 is 0, adjusted to −1, so floorMod(−7, 30) = −7 + 30 = 23.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}
std::int64_t floorMod(std::int64_t a, std::int64_t b) { return a - floorDiv(a, b) * b; }

WorkerMessage toMessage(const Line& line) { return {std::string(line.text), std::string(line.sub)}; }

// Example: day 31 with five lines takes index 31 mod 5 = 1.
template <std::size_t N> WorkerMessage pick(const std::array<Line, N>& lines, std::int64_t index) {
    return toMessage(lines[static_cast<std::size_t>(floorMod(index, static_cast<std::int64_t>(N)))]);
}

std::string_view reminderFor(JobType jobType) {
    switch (jobType) {
    case JobType::construction: return siteReminder;
    case JobType::catering:
    case JobType::delivery:
    case JobType::transport: return onFeetReminder;
    case JobType::office:
    case JobType::sales: return deskReminder;
    }
    // Reached only for a value outside the listed job types.
    return deskReminder;
}

WorkerMessage whileWorking(const SalaryParams& params, const LocalDateTime& now,
                           std::string_view statusName) {
    // This is negative before the work start; floorDiv and floorMod still give a valid index for
    // it.
    const std::int64_t sinceStart = now.hours * 60 + now.minutes - params.workStart.minutes();
    const std::string_view reminder = reminderFor(params.jobType);
    // The first minute of work is excluded by sinceStart > 0. The drink reminder shows for minutes
    // 50–54, 100–104 and so on.
    if (sinceStart > 0 && floorMod(sinceStart, 50) < 5) {
        return {std::string(drinkWater), std::string(reminder)};
    }
    // This check runs after the drink check, so the drink reminder wins where both match. At 120
    // minutes, 120 mod 50 = 20, so the long-stretch line shows; at 600 minutes, 600 mod 50 = 0, so
    // the drink line shows instead.
    if (sinceStart >= 120 && floorMod(sinceStart, 120) < 5) {
        return {std::string(longStretch), std::string(reminder)};
    }
    // Lines rotate every 30 minutes. Minutes 0–29 give index 0, 30–59 give index 1, and 150–179
    // wrap back to 0. Ten minutes before the start, floorDiv gives −1 and floorMod gives 4.
    const std::int64_t index = floorMod(floorDiv(sinceStart, 30), 5);
    WorkerMessage message = pick(workingLines, index);
    // The first line's empty sub is replaced with the status prefix and the status name. With no
    // status name it stays empty.
    if (index == 0 && !statusName.empty()) {
        message.sub = std::string(statusPrefix).append(statusName);
    }
    return message;
}

} // namespace

WorkerMessage workerMessage(const SalaryParams& params, std::int64_t instantMs, DayState state,
                            std::string_view statusName, SlackingOff slacking) {
    const LocalDateTime now = localDateTime(instantMs);
    const int hour = now.hours;
    const int day = now.day;

    // The night hours, 22:00 to 04:59, take precedence over every state, leave included.
    if (hour >= 22 || hour < 5) {
        return pick(nightLines, day);
    }
    if (slacking == SlackingOff::running) {
        return pick(slackingLines, day);
    }
    switch (state) {
    case DayState::after: return pick(afterWorkLines, day);
    case DayState::leave:
        // Leave on a marked rest date and leave that was asked for get different text, but the
        // same sub line.
        return {std::string(params.restDates && params.restDates->contains(now.date()) ? restDateLeave
                                                                                       : askedLeave),
                std::string(leaveSub)};
    case DayState::holiday: return pick(restDayLines, day);
    case DayState::before:
        // Before the start, a non-working day uses the rest-day lines. On a working day the hour
        // chooses between the two single lines.
        if (dayKind(params, now.date()) != DayKind::workday) {
            return pick(restDayLines, day);
        }
        return toMessage(hour < 9 ? earlyMorning : aboutToStart);
    case DayState::lunch: return pick(lunchLines, day);
    case DayState::working: return whileWorking(params, now, statusName);
    }
    // Reached only for a state outside the listed cases.
    return {std::string(idle), {}};
}

} // namespace wt
