/*
 * Validates, decodes and encodes extra-income items, and keeps a list of them with a month index.
 * Every change to the list rebuilds the index, which holds the month number, day and amount of
 * each dated item, sorted by month. monthTotalUpTo binary-searches for the month and sums its
 * entries up to the given day.
 */
#include "engine/extra_income.hpp"

#include "engine/date_key.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace wt {

namespace {

constexpr std::size_t maxIdLength = 128;
constexpr std::size_t maxNoteLength = 1000;
constexpr double maxAmount = 1e9;

bool isTextOfAtMost(const Json& value, std::size_t maxLength) {
    // Lengths are counted in UTF-16 code units through utf16Length, not in bytes.
    return value.is_string() && utf16Length(value.get_ref<const std::string&>()) <= maxLength;
}

std::int64_t monthIndex(CivilDate date) { return std::int64_t{date.year} * 12 + date.month - 1; }

} // namespace

bool isValidExtraIncomeItem(const Json& value) {
    if (!value.is_object()) {
        return false;
    }
    // A missing member maps to a static null value, which every check below refuses.
    const auto member = [&value](const char* name) -> const Json& {
        static const Json absent;
        const auto it = value.find(name);
        return it == value.end() ? absent : *it;
    };
    const Json& amount = member("amount");
    return isTextOfAtMost(member("id"), maxIdLength) && amount.is_number() &&
           std::isfinite(amount.get<double>()) && amount.get<double>() >= 0 &&
           amount.get<double>() <= maxAmount && isValidDateKey(member("date")) &&
           isTextOfAtMost(member("note"), maxNoteLength);
}

bool isValidExtraIncomeItem(const ExtraIncomeItem& item) {
    return utf16Length(item.id) <= maxIdLength && std::isfinite(item.amount) && item.amount >= 0 &&
           item.amount <= maxAmount && isValidDateKey(item.date) && utf16Length(item.note) <= maxNoteLength;
}

ExtraIncomeItem extraIncomeItemFromJson(const Json& value) {
    // Meant for values that isValidExtraIncomeItem has accepted. The whole value is kept as
    // source, so unknown members survive toJson.
    return {value.at("id").get<std::string>(), value.at("amount").get<double>(),
            value.at("date").get<std::string>(), value.at("note").get<std::string>(), value};
}

Json toJson(const ExtraIncomeItem& item) {
    // Writing over a copy of source keeps unknown members and their order; an item made here
    // starts from an empty object.
    Json json = item.source.is_object() ? item.source : Json::object();
    json["id"] = item.id;
    json["amount"] = item.amount;
    json["date"] = item.date;
    json["note"] = item.note;
    return json;
}

ExtraIncomeList::ExtraIncomeList(std::vector<ExtraIncomeItem> items) : m_items(std::move(items)) {
    rebuildIndex();
}

void ExtraIncomeList::assign(std::vector<ExtraIncomeItem> items) {
    m_items = std::move(items);
    rebuildIndex();
}

double ExtraIncomeList::monthTotalUpTo(CivilDate today) const {
    const std::int64_t month = monthIndex(today);
    // Finds the first entry of the month. Entries of one month are contiguous, so the loop stops
    // at the first entry of another month.
    const auto first =
        std::lower_bound(m_byMonth.begin(), m_byMonth.end(), month,
                         [](const MonthEntry& entry, std::int64_t m) { return entry.month < m; });
    double total = 0;
    for (auto it = first; it != m_byMonth.end() && it->month == month; ++it) {
        if (it->day <= today.day) {
            total += it->amount;
        }
    }
    return total;
}

void ExtraIncomeList::rebuildIndex() {
    m_byMonth.clear();
    m_byMonth.reserve(m_items.size());
    for (const ExtraIncomeItem& item : m_items) {
        // A valid record holds only dated items; an undated one belongs to no month.
        if (const auto date = parseDateKey(item.date)) {
            m_byMonth.push_back({monthIndex(*date), date->day, item.amount});
        }
    }
    // A stable sort keeps stored order within each month, so the total adds amounts in stored
    // order as monthTotalUpTo states.
    std::stable_sort(m_byMonth.begin(), m_byMonth.end(),
                     [](const MonthEntry& a, const MonthEntry& b) { return a.month < b.month; });
}

} // namespace wt
