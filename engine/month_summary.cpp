/*
 * Sums what the current month has earned and the work recorded in it. monthSummary takes today's
 * live amount from liveDayProgress. It then walks the log entries from the first of the month up
 * to today to total past pay, counted days and minutes. It marks the result as estimated when any
 * part is assumed or not hand-confirmed. monthWorkTotals counts the raw logged minutes and days of
 * any month before today.
 */
#include "engine/month_summary.hpp"

#include "base/local_time.hpp"
#include "engine/calendar.hpp"
#include "engine/date_key.hpp"
#include "engine/day_progress.hpp"
#include "engine/number_coercion.hpp"
#include "engine/rates.hpp"

#include <string>
#include <string_view>

namespace wt {

namespace {

// "YYYY-MM-" followed by the day: cheaper than formatting a whole key for every day of a month.
void setDay(std::string& key, std::size_t prefixLength, int day) {
    // Assumes a day from 1 to 99 and a key that ends in two day digits, so day 7 gives "07".
    key.resize(prefixLength);
    key.push_back(static_cast<char>('0' + day / 10));
    key.push_back(static_cast<char>('0' + day % 10));
}

bool countsAsWorked(const WorkLogEntry& entry) { return entry.minutes > 0; }

} // namespace

MonthSummary monthSummary(const SalaryParams& params, const ZonedInstant& now, const WorkLog& workLog,
                          std::int64_t slackingStartMs) {
    const CivilDate today = now.local.date();
    const std::string todayKey = dateKey(today);
    // The key's last two characters are the day, so the prefix is the year-and-month part
    // including its trailing dash.
    const std::size_t prefixLength = todayKey.size() - 2;
    const std::string_view prefix = std::string_view(todayKey).substr(0, prefixLength);

    MonthSummary summary;
    const auto todayEntry = workLog.find(todayKey);
    const DayProgress live = liveDayProgress(params, now, slackingStartMs,
                                             todayEntry == workLog.end() ? nullptr : &todayEntry->second);
    summary.todayAmount = live.earnedAmount;
    // For example, 480 daily work minutes at an hourly rate of 50 give 480 / 60 * 50 = 400.
    summary.dailyAmount = dailyWorkMinutes(params) / 60 * hourlyRate(params);

    // Every key from "YYYY-MM-" up to today's key shares the month prefix, so the month's past
    // records are one range of the sorted log.
    const auto rangeBegin = workLog.lower_bound(prefix);
    // The range stops before today's key, so today counts only through the live progress above.
    const auto rangeEnd = workLog.lower_bound(std::string_view(todayKey));
    const auto isPastRecord = [&params](const std::string& key) {
        // Rest dates and days before joinDate are left out; keys and joinDate compare as text in
        // date order.
        return !(params.restDates && params.restDates->contains(key)) &&
               (params.joinDate.empty() || key >= params.joinDate);
    };

    int pastRecords = 0;
    bool unconfirmedRecord = false;
    double recordedMinutes = 0;
    for (auto it = rangeBegin; it != rangeEnd; ++it) {
        if (!isPastRecord(it->first)) {
            continue;
        }
        ++pastRecords;
        const WorkLogEntry& entry = it->second;
        recordedMinutes += effectiveMinutes(entry);
        // A worked day whose billing is missing or not marked manual makes the summary estimated.
        if (countsAsWorked(entry) && (!entry.billing || entry.billing->manual != true)) {
            unconfirmedRecord = true;
        }
    }
    summary.hasDetail = pastRecords > 0;

    bool assumedDays = false;
    if (params.salaryType == SalaryType::monthly) {
        std::string key(prefix);
        auto record = rangeBegin;
        // For monthly pay, every day before today is visited, and the sorted record iterator
        // advances in step with the growing key, so each record is passed over only once.
        for (int day = 1; day < today.day; ++day) {
            const CivilDate date{today.year, today.month, day};
            setDay(key, prefixLength, day);
            if (!hasJoined(params, key) || (params.restDates && params.restDates->contains(date))) {
                continue;
            }
            while (record != rangeEnd && record->first < key) {
                ++record;
            }
            if (record != rangeEnd && record->first == key) {
                summary.pastAmount += dayAmount(params, key, &record->second).amount;
                if (countsAsWorked(record->second)) {
                    ++summary.pastWorkdays;
                }
            } else if (dayKind(params, date) == DayKind::workday) {
                summary.pastAmount += summary.dailyAmount;
                ++summary.pastWorkdays;
                assumedDays = true;
            }
        }
    } else if (pastRecords > 0) {
        for (auto it = rangeBegin; it != rangeEnd; ++it) {
            if (!isPastRecord(it->first)) {
                continue;
            }
            summary.pastAmount += dayAmount(params, it->first, &it->second).amount;
            if (countsAsWorked(it->second)) {
                ++summary.pastWorkdays;
            }
        }
    } else if (hasJoined(params, todayKey)) {
        // With no records at all, the hand-entered monthWorkedHours stand in for the past, and the
        // estimated flag below then reflects that.
        summary.pastAmount = params.monthWorkedHours * hourlyRate(params);
    }

    summary.extraTotal = params.extraIncome.monthTotalUpTo(today);
    summary.monthAmount = summary.pastAmount + summary.todayAmount + summary.extraTotal;
    summary.estimated = assumedDays || (pastRecords == 0 && summary.pastAmount > 0) || unconfirmedRecord;
    // workedSeconds / 60 turns today's live seconds into minutes before they are added to the
    // recorded ones.
    summary.workMinutes = recordedMinutes + live.workedSeconds / 60;
    summary.workHours = summary.workMinutes / 60;
    summary.workDays = summary.pastWorkdays;
    return summary;
}

MonthWorkTotals monthWorkTotals(int year, int month, const ZonedInstant& now, const WorkLog& workLog) {
    const std::string todayKey = dateKey(now.local.date());
    MonthWorkTotals totals;
    const int length = daysInMonth(year, month);
    for (int day = 1; day <= length; ++day) {
        const std::string key = dateKey({year, month, day});
        // Keys compare as text in date order, so the loop ends at today. A month after today's
        // month yields zeros, the current month counts only days before today, and a past month is
        // counted in full.
        if (key >= todayKey) {
            break;
        }
        const auto entry = workLog.find(key);
        if (entry == workLog.end()) {
            continue;
        }
        // Minutes are rounded half up before the test, so an entry of 0.4 minutes counts as no
        // day.
        const double minutes = roundHalfUp(entry->second.minutes);
        if (minutes > 0) {
            totals.minutes += minutes;
            ++totals.days;
        }
    }
    totals.hours = totals.minutes / 60;
    return totals;
}

} // namespace wt
