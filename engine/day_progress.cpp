/*
 * Computes the day's earnings at an instant. evaluateDay places the effective time of day,
 * possibly frozen at the slacking-off start, against the work span. It splits the time into
 * regular time and overtime net of lunch and prices each at its hourly rate. applyManualRecord
 * then swaps in the figures of a manual log entry. dayProgress and liveDayProgress chain the two
 * at whole-minute or continuous granularity.
 */
#include "engine/day_progress.hpp"

#include "base/local_time.hpp"
#include "engine/calendar.hpp"
#include "engine/rates.hpp"
#include "engine/work_log_entry.hpp"

#include <algorithm>
#include <cmath>

namespace wt {

namespace {

// Rest dates and `isLeave` turn the whole day into leave; they also shield it from manual figures.
bool isLeaveDay(const SalaryParams& params, CivilDate date) {
    return params.isLeave || (params.restDates && params.restDates->contains(date));
}

} // namespace

DayProgress evaluateDay(const SalaryParams& params, const ZonedInstant& now, std::int64_t slackingStartMs,
                        Granularity granularity) {
    const CivilDate date = now.local.date();
    const double start = params.workStart.minutes() * 60.0;
    // A work end before the start is held at the start, so the regular span is empty rather than
    // negative.
    const double end = std::max(start, params.workEnd.minutes() * 60.0);
    const double lunchStart = params.lunchStart.minutes() * 60.0;
    const double lunchEnd = params.lunchEnd.minutes() * 60.0;

    // The date stays that of `now`, while the time of day may be the slacking-off start, so the
    // figures stop growing while the timer runs.
    const LocalDateTime at = asOfInstant(now, slackingStartMs).local;
    double s = at.hours * 3600.0 + at.minutes * 60.0;
    if (granularity == Granularity::continuous) {
        s += at.seconds + at.milliseconds / 1000.0;
    }

    const bool rest = dayKind(params, date) != DayKind::workday;
    // Hour-type overtime counts only with a positive hourly amount; any other overtime type counts
    // whenever isOvertime is set.
    const bool overtimeOn = params.isOvertime && (params.overtimeType != OvertimeType::hour ||
                                                  nonNegativeOr(params.overtimeHourly) > 0);

    DayProgress progress;
    progress.endMinutes = end / 60;
    progress.isLeave = params.isLeave;
    progress.weekend = isWeekend(date);
    progress.isRest = rest;
    progress.state = DayState::before;

    // Before the join date the day earns nothing and keeps the state before.
    if (!hasJoined(params, date)) {
        return progress;
    }
    if (isLeaveDay(params, date)) {
        progress.isLeave = true;
        progress.state = DayState::leave;
        return progress;
    }
    if (rest && !overtimeOn) {
        progress.state = DayState::holiday;
        return progress;
    }
    // At or before the start nothing has been worked, so all figures stay zero and the state stays
    // before.
    if (s <= start) {
        return progress;
    }

    const auto workingSeconds = [&](double from, double to) {
        const double span = std::max(0.0, to - from);
        if (!params.hasLunch) {
            return span;
        }
        // Only the part of the lunch break inside the span is taken off. From 9:00 to 14:00 with
        // lunch 12:00 to 13:00, the 5-hour span minus a 1-hour overlap leaves 4 hours.
        const double overlap = std::max(0.0, std::min(to, lunchEnd) - std::max(from, lunchStart));
        return std::max(0.0, span - overlap);
    };

    const double regular = rest ? 0 : workingSeconds(start, std::min(s, end));
    // On a rest day every second from the start counts as overtime; on a workday only the time
    // past the end does.
    double overtime = overtimeOn ? workingSeconds(rest ? start : end, s) : 0;
    const double cap = nonNegativeOr(params.overtimeHours) * 3600;
    // An overtimeHours of 0 means no cap; 2.5 limits overtime to 9000 seconds.
    if (cap > 0) {
        overtime = std::min(overtime, cap);
    }
    // Lunch is reported only before the end, so at or after the end the state reads after, even
    // inside the lunch window.
    const bool inLunch = params.hasLunch && s >= lunchStart && s < lunchEnd && s < end;

    progress.regularMinutes = regular / 60;
    progress.overtimeMinutes = overtime / 60;
    progress.workedSeconds = regular + overtime;
    progress.workedMinutes = (regular + overtime) / 60;
    progress.earnedAmount = regular / 3600 * hourlyRate(params);
    if (overtime > 0) {
        progress.earnedAmount += overtime / 3600 * overtimeHourlyRate(params, date);
    }
    progress.state = s >= end ? DayState::after : inLunch ? DayState::lunch : DayState::working;
    return progress;
}

DayProgress applyManualRecord(const SalaryParams& params, const ZonedInstant& now,
                              const DayProgress& progress, const WorkLogEntry* entry) {
    const CivilDate date = now.local.date();
    if (entry == nullptr || !entry->billing || entry->billing->manual != true || !hasJoined(params, date) ||
        isLeaveDay(params, date)) {
        return progress;
    }
    const BillingSnapshot& billing = *entry->billing;
    const double minutes = nonNegativeOr(entry->minutes);
    // A rest day bills every minute as overtime. Otherwise minutes beyond the snapshot's daily
    // minutes are overtime: 540 worked against 480 daily gives 480 regular and 60 overtime.
    const double regular = billing.rest ? 0 : std::min(minutes, nonNegativeOr(billing.dailyMinutes));
    DayProgress result = progress;
    result.workedMinutes = minutes;
    result.workedSeconds = minutes * 60;
    result.regularMinutes = regular;
    result.overtimeMinutes = minutes - regular;
    // The prices are the hourly rates stored in the entry's snapshot, not rates derived from the
    // current params.
    result.earnedAmount = regular / 60 * nonNegativeOr(billing.regularHourly) +
                          (minutes - regular) / 60 * nonNegativeOr(billing.overtimeHourly);
    return result;
}

std::string_view keyOf(DayState state) {
    switch (state) {
    case DayState::before: return "before";
    case DayState::working: return "working";
    case DayState::lunch: return "lunch";
    case DayState::after: return "after";
    case DayState::holiday: return "holiday";
    case DayState::leave: return "leave";
    }
    return {};
}

ZonedInstant asOfInstant(const ZonedInstant& now, std::int64_t slackingStartMs) {
    if (slackingStartMs <= 0) {
        return now;
    }
    ZonedInstant slackingStart(slackingStartMs);
    return slackingStart.local.date() == now.local.date() ? slackingStart : now;
}

DayProgress dayProgress(const SalaryParams& params, const ZonedInstant& now, std::int64_t slackingStartMs,
                        const WorkLogEntry* entry) {
    return applyManualRecord(params, now,
                             evaluateDay(params, now, slackingStartMs, Granularity::wholeMinutes), entry);
}

DayProgress liveDayProgress(const SalaryParams& params, const ZonedInstant& now, std::int64_t slackingStartMs,
                            const WorkLogEntry* entry) {
    return applyManualRecord(params, now, evaluateDay(params, now, slackingStartMs, Granularity::continuous),
                             entry);
}

} // namespace wt
