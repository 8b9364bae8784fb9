/*
 * Reads the work log from JSON, keeping each decoded entry and snapshot in `source`. Writing back
 * starts from that source and overlays only members whose value differs from what they read as, so
 * unknown, reordered or damaged members survive. makeWorkLogEntry freezes the current rates into a
 * snapshot. dayAmount then prices a day through effectiveMinutes from that snapshot, or from the
 * current hourly rate when there is none.
 */
#include "engine/work_log_entry.hpp"

#include "engine/calendar.hpp"
#include "engine/date_key.hpp"
#include "engine/number_coercion.hpp"
#include "engine/rates.hpp"

#include <algorithm>
#include <cmath>

namespace wt {

namespace {

// The shared static is a null value that stands for an absent member; returning it by reference
// avoids a copy. Callers only pass objects.
const Json& member(const Json& record, const char* name) {
    static const Json absent;
    const auto it = record.find(name);
    return it == record.end() ? absent : *it;
}

// Times are whole milliseconds; anything that is not a finite number reads as 0.
double timeOr0(const Json& value) {
    // Non-numbers, NaN and infinities all read as 0.
    return value.is_number() && std::isfinite(value.get<double>()) ? value.get<double>() : 0;
}

std::optional<bool> flagOf(const Json& value) {
    return value.is_boolean() ? std::optional<bool>(value.get<bool>()) : std::nullopt;
}

// Writes `value` over `json[name]` unless the member already reads as `value` (an absent member
// reads as its default), so that a decoded record keeps every member this program did not change,
// damaged ones included.
void overlay(Json& json, const char* name, const Json& value, const Json& readBack) {
    // The comparison is against the read-back value, not the raw member. Example: an absent
    // `minutes` reads as 0, so an entry whose minutes are still 0 leaves it absent instead of
    // adding it.
    if (readBack != value) {
        json[name] = value;
    }
}

void overlayOptional(Json& json, const char* name, const std::optional<Json>& value,
                     const std::optional<Json>& readBack) {
    // Erase only when the stored member read as a value. A present but unreadable member, such as
    // a textual `manual`, stays as it was.
    if (!value) {
        if (readBack) {
            json.erase(name);
        }
        return;
    }
    if (!readBack || *readBack != *value) {
        json[name] = *value;
    }
}

BillingSnapshot billingFromJson(const Json& value) {
    BillingSnapshot billing;
    billing.regularHourly = nonNegativeOr(member(value, "regularHourly"));
    billing.overtimeHourly = nonNegativeOr(member(value, "overtimeHourly"));
    billing.rest = member(value, "rest") == true;
    billing.dailyMinutes = nonNegativeOr(member(value, "dailyMinutes"));
    billing.manual = flagOf(member(value, "manual"));
    // The decoded object is kept whole so that toJson can overlay onto it later.
    billing.source = value;
    return billing;
}

std::optional<Json> optionalMember(const Json& record, const char* name) {
    const auto it = record.find(name);
    return it == record.end() ? std::nullopt : std::optional<Json>(*it);
}

std::optional<Json> asJson(const std::optional<bool>& flag) {
    return flag ? std::optional<Json>(*flag) : std::nullopt;
}

std::optional<Json> asJson(const std::optional<double>& number) {
    return number ? std::optional<Json>(*number) : std::nullopt;
}

} // namespace

WorkLogEntry workLogEntryFromJson(const Json& value) {
    WorkLogEntry entry;
    entry.source = value;
    // A non-object entry keeps its defaults and its source, which toJson may return unchanged.
    if (!value.is_object()) {
        return entry;
    }
    entry.minutes = nonNegativeOr(member(value, "minutes"));
    entry.updatedAt = timeOr0(member(value, "updatedAt"));
    if (const Json& billing = member(value, "billing"); billing.is_object()) {
        entry.billing = billingFromJson(billing);
    }
    entry.revision = optionalMember(value, "revision");
    // Only a numeric member sets modifiedAt. Any other kind leaves it unset, so overlayOptional
    // neither rewrites nor erases the stored member.
    if (const Json& modifiedAt = member(value, "modifiedAt"); modifiedAt.is_number()) {
        entry.modifiedAt = timeOr0(modifiedAt);
    }
    return entry;
}

Json toJson(const BillingSnapshot& billing) {
    // A snapshot made here has no source and is written in a fixed member order.
    if (!billing.source.is_object()) {
        Json json = {{"regularHourly", billing.regularHourly},
                     {"overtimeHourly", billing.overtimeHourly},
                     {"rest", billing.rest},
                     {"dailyMinutes", billing.dailyMinutes}};
        if (billing.manual) {
            json["manual"] = *billing.manual;
        }
        return json;
    }
    // Decoding the source again gives, for each member, the value it currently reads as, which
    // overlay compares against.
    const BillingSnapshot read = billingFromJson(billing.source);
    Json json = billing.source;
    overlay(json, "regularHourly", billing.regularHourly, read.regularHourly);
    overlay(json, "overtimeHourly", billing.overtimeHourly, read.overtimeHourly);
    overlay(json, "rest", billing.rest, read.rest);
    overlay(json, "dailyMinutes", billing.dailyMinutes, read.dailyMinutes);
    overlayOptional(json, "manual", asJson(billing.manual), asJson(read.manual));
    return json;
}

Json toJson(const WorkLogEntry& entry) {
    // A damaged entry (a number, a text) stays as it was until something is recorded over it.
    if (!entry.source.is_null() && !entry.source.is_object() && entry == workLogEntryFromJson(entry.source)) {
        return entry.source;
    }
    if (!entry.source.is_object()) {
        Json json = {{"minutes", entry.minutes}, {"updatedAt", entry.updatedAt}};
        if (entry.billing) {
            json["billing"] = toJson(*entry.billing);
        }
        if (entry.revision) {
            json["revision"] = *entry.revision;
        }
        if (entry.modifiedAt) {
            json["modifiedAt"] = *entry.modifiedAt;
        }
        return json;
    }
    const WorkLogEntry read = workLogEntryFromJson(entry.source);
    Json json = entry.source;
    overlay(json, "minutes", entry.minutes, read.minutes);
    overlay(json, "updatedAt", entry.updatedAt, read.updatedAt);
    // The billing goes through its own toJson, which overlays onto the snapshot's source, so the
    // members inside billing are preserved too.
    if (entry.billing) {
        json["billing"] = toJson(*entry.billing);
    } else if (read.billing) {
        json.erase("billing");
    }
    overlayOptional(json, "revision", entry.revision, read.revision);
    overlayOptional(json, "modifiedAt", asJson(entry.modifiedAt), asJson(read.modifiedAt));
    return json;
}

WorkLog workLogFromJson(const Json& value) {
    WorkLog log;
    if (!value.is_object()) {
        return log;
    }
    for (const auto& [key, entry] : value.items()) {
        // Null members are skipped; object keys are unique, so insert_or_assign adds each date
        // once.
        if (!entry.is_null()) {
            log.insert_or_assign(key, workLogEntryFromJson(entry));
        }
    }
    return log;
}

Json toJson(const WorkLog& log) {
    Json json = Json::object();
    for (const auto& [key, entry] : log) {
        json[key] = toJson(entry);
    }
    return json;
}

WorkLogEntry makeWorkLogEntry(const SalaryParams& params, CivilDate date, double minutes,
                              const WorkLogEntry* replaced, std::int64_t nowMs) {
    WorkLogEntry entry;
    // Reusing the replaced billing keeps the rates frozen when the entry was first made, including
    // its `manual` and `source`.
    if (replaced != nullptr && replaced->billing) {
        entry.billing = replaced->billing;
    } else {
        BillingSnapshot billing;
        billing.regularHourly = hourlyRate(params);
        billing.overtimeHourly = overtimeHourlyRate(params, date);
        // Statutory and rest days both count as rest, so all their minutes later bill at the
        // overtime rate.
        billing.rest = dayKind(params, date) != DayKind::workday;
        billing.dailyMinutes = dailyWorkMinutes(params);
        entry.billing = std::move(billing);
    }
    // Example: 90.5 minutes becomes 91. The max keeps the result at or above 0.
    entry.minutes = std::max(0.0, roundHalfUp(nonNegativeOr(minutes)));
    // `source` stays null, so toJson of this entry builds a fresh object.
    entry.updatedAt = static_cast<double>(nowMs);
    return entry;
}

double effectiveMinutes(const WorkLogEntry& entry) {
    const double minutes = nonNegativeOr(entry.minutes);
    // Only an explicit false raises the minutes, and only on a working day. Example: an automatic
    // record of 300 minutes with dailyMinutes 480 counts as 480. An absent `manual` gets no floor.
    if (entry.billing && entry.billing->manual == false && !entry.billing->rest) {
        return std::max(minutes, nonNegativeOr(entry.billing->dailyMinutes));
    }
    return minutes;
}

DayAmount dayAmount(const SalaryParams& params, std::string_view dateKey, const WorkLogEntry* entry) {
    // Rest dates and the join date are checked against the current settings, not the frozen
    // snapshot.
    if (entry == nullptr || (params.restDates && params.restDates->contains(dateKey)) ||
        !hasJoined(params, dateKey)) {
        return {0, false};
    }
    const double minutes = effectiveMinutes(*entry);
    if (!entry->billing) {
        return {minutes / 60 * hourlyRate(params), true};
    }
    const BillingSnapshot& billing = *entry->billing;
    // Example: 600 minutes, dailyMinutes 480, rates 50 and 75 give 480/60 × 50 + 120/60 × 75 =
    // 550. On a rest snapshot, regular is 0 and all 600 minutes bill at 75. Because regular never
    // exceeds minutes, the overtime part is never negative.
    const double regular = billing.rest ? 0 : std::min(minutes, nonNegativeOr(billing.dailyMinutes));
    return {regular / 60 * nonNegativeOr(billing.regularHourly) +
                (minutes - regular) / 60 * nonNegativeOr(billing.overtimeHourly),
            billing.manual != true};
}

DayAmount dayAmount(const SalaryParams& params, CivilDate date, const WorkLogEntry* entry) {
    return dayAmount(params, dateKey(date), entry);
}

} // namespace wt
