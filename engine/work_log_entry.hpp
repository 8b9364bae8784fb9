#pragma once
// The per-day work log: minutes worked on a date, with the rates frozen when the record was made so
// that a past day keeps its value after the pay changes.

#include "base/json.hpp"
#include "base/local_time.hpp"
#include "engine/salary_params.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace wt {

struct BillingSnapshot {
    double regularHourly = 0;  // hourlyRate when the entry was made
    double overtimeHourly = 0; // overtimeHourlyRate of the date when the entry was made
    bool rest = false;         // the date was not a working day: all its minutes are overtime
    double dailyMinutes = 0;   // dailyWorkMinutes when the entry was made
    // true: entered by hand; false: recorded automatically; none: absent (or not a boolean) in a
    // record received from elsewhere.
    std::optional<bool> manual;
    // The snapshot as decoded, so that a copied snapshot is written back unchanged, member order
    // and damaged members included. Null for a snapshot made here.
    Json source;

    bool operator==(const BillingSnapshot&) const = default;
};

struct WorkLogEntry {
    double minutes = 0;   // whole minutes when made here; read through nonNegativeOr
    double updatedAt = 0; // ms since the epoch when the entry was made
    std::optional<BillingSnapshot> billing;
    std::optional<Json> revision; // the account service's revision, as received
    std::optional<double> modifiedAt;
    Json source; // the entry as decoded (see BillingSnapshot::source)

    bool operator==(const WorkLogEntry&) const = default;
};

// Date key -> entry, sorted by key so that a month is one range.
using WorkLog = std::map<std::string, WorkLogEntry, std::less<>>;

// Numbers are read through nonNegativeOr; `rest` counts only when true; a `billing` that is not an
// object counts as absent.
WorkLogEntry workLogEntryFromJson(const Json& value);
// Members `minutes`, `updatedAt`, `billing`, `revision` (when known), `modifiedAt` (when known); an
// entry read from JSON keeps its members, their order and whatever this program did not change.
Json toJson(const WorkLogEntry& entry);
Json toJson(const BillingSnapshot& billing);

// A stored work log: entries under every member of an object; a null member is no entry. Anything
// but an object gives an empty log.
WorkLog workLogFromJson(const Json& value);
// Entries in key order. A store that must keep the stored member order changes its JSON object
// member by member with toJson of the entry instead.
Json toJson(const WorkLog& log);

// A new entry for `date`: `minutes` through nonNegativeOr and rounded half up; the replaced entry's
// billing unchanged when it has one, else a fresh snapshot of the current rates (without `manual`,
// which the caller adds); `updatedAt` = `nowMs`.
WorkLogEntry makeWorkLogEntry(const SalaryParams& params, CivilDate date, double minutes,
                              const WorkLogEntry* replaced, std::int64_t nowMs);

// The minutes an entry counts for: an automatic record (billing.manual false) of a working day
// counts at least a full day.
double effectiveMinutes(const WorkLogEntry& entry);

struct DayAmount {
    double amount = 0;      // yuan, unrounded
    bool estimated = false; // not a hand-confirmed figure

    bool operator==(const DayAmount&) const = default;
};

// What a recorded day is worth: nothing without an entry, on a rest date or before `joinDate`;
// at the current hourly rate (estimated) without billing; else at the frozen rates.
DayAmount dayAmount(const SalaryParams& params, CivilDate date, const WorkLogEntry* entry);
DayAmount dayAmount(const SalaryParams& params, std::string_view dateKey, const WorkLogEntry* entry);

} // namespace wt
