/*
 * Chooses one of ten poses from the local time, the day state and the slacking timer, and builds
 * the pose's image path from the job type, the gender, the pose id and the pose name. choosePose
 * tests its rules in order: night or leave, days off, slacking at work, nearness to the work end,
 * then minutes since the work start measured against the lunch start.
 */
#include "engine/worker_status.hpp"

#include "base/local_time.hpp"
#include "engine/calendar.hpp"
#include "engine/rates.hpp"

#include <string_view>

namespace wt {

namespace {

struct Pose {
    std::string_view id;
    std::string_view name;
};

constexpr Pose fullOfEnergy{"01", "精神满满"};
constexpr Pose workingHard{"02", "努力工作"};
constexpr Pose slackingOff{"03", "摸鱼"};
constexpr Pose eating{"04", "吃饭"};
constexpr Pose resting{"05", "休息"};
constexpr Pose sleepy{"06", "困"};
constexpr Pose atWork{"07", "工作中"};
constexpr Pose waitingForEnd{"08", "等下班"};
constexpr Pose wornOut{"09", "满身疲惫"};
constexpr Pose happyToLeave{"10", "下班了开心"};

// Minutes after the work start at which the afternoon poses begin when lunch does not apply.
constexpr int noLunchOffset = 180;

Pose choosePose(const SalaryParams& params, const LocalDateTime& now, DayState state, SlackingOff slacking) {
    const int hour = now.hours;
    const int minuteOfDay = hour * 60 + now.minutes;
    const int start = params.workStart.minutes();
    const int end = params.workEnd.minutes();
    const int lunchStart = params.lunchStart.minutes();
    const int sinceStart = minuteOfDay - start;
    // Lunch counts only when it is enabled and starts at or after the work start. Otherwise the
    // afternoon poses start 180 minutes after the work start.
    const bool lunchApplies = params.hasLunch && lunchStart >= start;
    const int lunchOffset = lunchApplies ? lunchStart - start : noLunchOffset;
    const bool dayOff = dayKind(params, now.date()) != DayKind::workday;

    if (hour >= 22 || hour < 5 || state == DayState::leave) {
        return resting;
    }
    if (state == DayState::holiday || (state == DayState::before && dayOff)) {
        return fullOfEnergy;
    }
    if (slacking == SlackingOff::running && state == DayState::working) {
        return slackingOff;
    }
    // These end-of-day checks come before the lunch-relative ones, so they win near the end and
    // also once work is over.
    if (minuteOfDay >= end) {
        return happyToLeave;
    }
    if (minuteOfDay >= end - 10) {
        return wornOut;
    }
    if (minuteOfDay >= end - 30) {
        return waitingForEnd;
    }
    // Example: with a 09:00 start and a 12:00 lunch, lunchOffset is 180. Eating runs from 12:00,
    // resting from 12:30, sleepy from 13:30, and at work from 14:30.
    if (sinceStart >= lunchOffset + 150) {
        return atWork;
    }
    if (sinceStart >= lunchOffset + 90) {
        return sleepy;
    }
    if (sinceStart >= lunchOffset + 30) {
        return resting;
    }
    // Without lunch there is no eating pose. Minutes 180–209 fall through to slacking off.
    if (lunchApplies && sinceStart >= lunchOffset) {
        return eating;
    }
    if (sinceStart >= 120) {
        return slackingOff;
    }
    if (sinceStart >= 60) {
        return workingHard;
    }
    return fullOfEnergy;
}

} // namespace

std::string workerImagePath(JobType jobType, Gender gender, std::string_view id, std::string_view name) {
    std::string path = "/assets/workers/";
    // The layout is /assets/workers/<job key>/<id>-<gender key>-<pose name>.webp.
    path.append(keyOf(jobType)).append("/").append(id).append("-").append(keyOf(gender)).append("-");
    path.append(name).append(".webp");
    return path;
}

WorkerStatus workerStatus(const SalaryParams& params, std::int64_t instantMs, DayState state,
                          SlackingOff slacking) {
    const Pose pose = choosePose(params, localDateTime(instantMs), state, slacking);
    return {std::string(pose.id), std::string(pose.name),
            workerImagePath(params.jobType, params.gender, pose.id, pose.name)};
}

} // namespace wt
