/*
 * Serves the synchronised settings record and a month's work days over the API. Each write handler
 * checks the body field by field and fails with badRequest at the first bad field. It then hands
 * the record and the client's base revision to the repository, whose outcome says whether the
 * write was applied. The answer carries the copy the service holds afterwards, with that copy's
 * revision and modification time, so a client whose write lost gets the newer copy back. Reads and
 * write answers shape work days through the same helper, so they agree on the fields.
 */
#include "service/sync_handlers.hpp"

#include "service/input_rules.hpp"

#include <cmath>
#include <cstdio>

namespace wt::service {
namespace {

// The fields a client edits; billing is left out entirely when none is stored, rather than sent as
// null.
Json workDayData(const WorkDayRecord& day) {
    Json data = Json::object();
    data["minutes"] = day.minutes;
    if (!day.billing.is_null()) data["billing"] = day.billing;
    return data;
}

// True only for a non-empty run of ASCII digits, so std::stoi on such text never meets a sign, a
// space or an empty string.
bool isDigits(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

} // namespace

// Keys the object by each day's date string; two records with one date would leave only the later
// one.
Json workLogJson(const std::vector<WorkDayRecord>& days) {
    Json log = Json::object();
    for (const auto& day : days) {
        Json entry = workDayData(day);
        entry["revision"] = day.stamp.revision;
        entry["modifiedAt"] = day.stamp.modifiedAt;
        log[day.date] = std::move(entry);
    }
    return log;
}

Result<Json> settingsExport(HandlerContext& context, std::int64_t accountId) {
    auto stored = TRY(context.repository.settings(accountId));
    // An account with no stored settings exports null, not an empty object.
    if (!stored) return Json(nullptr);
    Json entry = Json::object();
    entry["data"] = stored->data;
    entry["revision"] = stored->stamp.revision;
    entry["modifiedAt"] = stored->stamp.modifiedAt;
    return entry;
}

ApiOutcome getSettings(HandlerContext& context, std::int64_t accountId) {
    auto stored = TRY(context.repository.settings(accountId));
    // Without a stored record the answer is an empty object with no revision or time.
    if (!stored) return Envelope{Json::object()};
    return Envelope{stored->data, stored->stamp.revision, stored->stamp.modifiedAt, {}};
}

ApiOutcome putSettings(HandlerContext& context, const ApiRequest& request, std::int64_t accountId) {
    auto body = parseObjectBody(request.body);
    if (!body) return Unexpected{body.error()};
    auto settings = body->find("settings");
    if (settings == body->end() || !settings->is_object())
        return fail(ApiCode::badRequest, "settings 须为设置对象");
    // The limit applies to the serialized text, so it counts bytes after JSON escaping, not the
    // number of keys.
    if (toJsonText(*settings).size() > maxSettingsBytes) return fail(ApiCode::badRequest, "settings 过大");
    auto modifiedAt = requireTime(*body, "modifiedAt", context.now());
    if (!modifiedAt) return Unexpected{modifiedAt.error()};
    auto baseRevision = readBaseRevision(*body);
    if (!baseRevision) return Unexpected{baseRevision.error()};

    auto outcome =
        TRY(context.repository.writeSettings(accountId, {*settings, {0, *modifiedAt}}, *baseRevision));
    return Envelope{outcome.stored.data, outcome.stored.stamp.revision, outcome.stored.stamp.modifiedAt,
                    outcome.applied};
}

ApiOutcome getWorkLog(HandlerContext& context, const ApiRequest& request, std::int64_t accountId) {
    auto year = request.query.find("year");
    auto month = request.query.find("month");
    // Year must be exactly four digits and month one or two, e.g. year 2024 with month 3 or 03.
    if (year == request.query.end() || month == request.query.end() || year->second.size() != 4 ||
        !isDigits(year->second) || month->second.size() > 2 || !isDigits(month->second))
        return fail(ApiCode::badRequest, "年份或月份无效");
    int monthNumber = std::stoi(month->second);
    // Also catches month 0 or 00, which pass the digit check.
    if (monthNumber < 1 || monthNumber > 12) return fail(ApiCode::badRequest, "年份或月份无效");
    // Room for YYYY-MM- plus the terminator: e.g. 2024 and 3 give 2024-03-, so the repository is
    // asked for 2024-03-01 to 2024-03-31, with the fixed 31 used for every month.
    char prefix[9];
    std::snprintf(prefix, sizeof prefix, "%s-%02d-", year->second.c_str(), monthNumber);
    auto days =
        TRY(context.repository.workDays(accountId, std::string(prefix) + "01", std::string(prefix) + "31"));
    return Envelope{workLogJson(days)};
}

ApiOutcome putWorkDay(HandlerContext& context, const ApiRequest& request, std::int64_t accountId,
                      const std::string& date) {
    if (!isWorkLogDate(date)) return fail(ApiCode::badRequest, "日期须为 1970 至 2099 年间有效的 YYYY-MM-DD");
    auto body = parseObjectBody(request.body);
    if (!body) return Unexpected{body.error()};
    auto minutes = body->find("minutes");
    // Rejects a missing or non-numeric value, NaN, infinity and anything outside zero to
    // maxWorkDayMinutes; fractional minutes pass.
    if (minutes == body->end() || !minutes->is_number() || !std::isfinite(minutes->get<double>()) ||
        minutes->get<double>() < 0 || minutes->get<double>() > maxWorkDayMinutes)
        return fail(ApiCode::badRequest, "minutes 须为 0 到 1440 之间的数字");
    Json billing = nullptr;
    // A missing billing and an explicit null both store no billing.
    if (auto found = body->find("billing"); found != body->end() && !found->is_null()) {
        if (!found->is_object()) return fail(ApiCode::badRequest, "billing 须为对象");
        if (toJsonText(*found).size() > maxBillingBytes) return fail(ApiCode::badRequest, "billing 过大");
        billing = *found;
    }
    auto modifiedAt = requireTime(*body, "modifiedAt", context.now());
    if (!modifiedAt) return Unexpected{modifiedAt.error()};
    auto baseRevision = readBaseRevision(*body);
    if (!baseRevision) return Unexpected{baseRevision.error()};

    auto outcome = TRY(context.repository.writeWorkDay(
        accountId, {date, minutes->get<double>(), std::move(billing), {0, *modifiedAt}}, *baseRevision));
    // Built from the stored copy, so when applied is false the client receives the service's day,
    // not the one it sent.
    return Envelope{workDayData(outcome.stored), outcome.stored.stamp.revision,
                    outcome.stored.stamp.modifiedAt, outcome.applied};
}

} // namespace wt::service
