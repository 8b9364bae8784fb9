#pragma once
// The day's earnings at an instant: worked time split into regular time and overtime, the amount
// earned so far and the state of the working day.

#include "base/local_time.hpp"
#include "engine/salary_params.hpp"

#include <cstdint>
#include <string_view>

namespace wt {

struct WorkLogEntry;

enum class DayState { before, working, lunch, after, holiday, leave };
std::string_view keyOf(DayState state); // "before", "working", ...

struct DayProgress {
    double workedMinutes = 0; // regular plus overtime, fractional
    double earnedAmount = 0;  // yuan, unrounded
    double overtimeMinutes = 0;
    double regularMinutes = 0;
    double endMinutes = 0; // the effective work end, minutes after midnight
    bool isLeave = false;
    bool weekend = false; // Saturday or Sunday
    bool isRest = false;  // the date's DayKind is not workday
    DayState state = DayState::before;
    double workedSeconds = 0;

    bool operator==(const DayProgress&) const = default;
};

// Whole minutes: the time of day is cut to the start of its minute, so figures change once a
// minute. Continuous: the time of day keeps its fraction of a second.
enum class Granularity { wholeMinutes, continuous };

// The slacking-off start when it is above 0 and on the same local date as `now`, else `now`: a
// timer started on an earlier day has no effect.
ZonedInstant asOfInstant(const ZonedInstant& now, std::int64_t slackingStartMs);

// The day of `now` (local date) evaluated at asOfInstant. `slackingStartMs` is the slacking-off
// start while the timer runs, 0 otherwise.
DayProgress evaluateDay(const SalaryParams& params, const ZonedInstant& now, std::int64_t slackingStartMs,
                        Granularity granularity);

// `progress` with the figures of a manual work-log entry (billing.manual true) in place of the
// computed ones; the state stays as evaluated. Automatic entries, a missing entry, a date before
// `joinDate`, leave and rest dates leave it unchanged.
DayProgress applyManualRecord(const SalaryParams& params, const ZonedInstant& now,
                              const DayProgress& progress, const WorkLogEntry* entry);

// evaluateDay at whole minutes, then applyManualRecord with the day's entry (or null).
DayProgress dayProgress(const SalaryParams& params, const ZonedInstant& now, std::int64_t slackingStartMs = 0,
                        const WorkLogEntry* entry = nullptr);
// The same at continuous granularity: the live amount, evaluated every 80 ms.
DayProgress liveDayProgress(const SalaryParams& params, const ZonedInstant& now,
                            std::int64_t slackingStartMs = 0, const WorkLogEntry* entry = nullptr);

} // namespace wt
