#pragma once
// Extra income (commissions, bonuses): the items of the settings record and the month totals the
// clock reads every second.

#include "base/json.hpp"
#include "base/local_time.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace wt {

struct ExtraIncomeItem {
    std::string id;    // at most 128 UTF-16 code units
    double amount = 0; // finite, 0 to 1e9 yuan
    std::string date;  // a valid date key; the item counts toward that date's month
    std::string note;  // at most 1000 UTF-16 code units
    // The item as it was decoded, so that members this program does not know survive a save
    // untouched and in their places. Null for an item made here.
    Json source;

    bool operator==(const ExtraIncomeItem&) const = default;
};

// True when `value` is an object whose `id`, `amount`, `date` and `note` satisfy the rules above.
// Other members are neither checked nor removed.
bool isValidExtraIncomeItem(const Json& value);
// The same rules on an item held here.
bool isValidExtraIncomeItem(const ExtraIncomeItem& item);

// The item of a value that isValidExtraIncomeItem accepts.
ExtraIncomeItem extraIncomeItemFromJson(const Json& value);
// The stored form: `source` with the four fields written over it, members in their original
// places; a new item as `id`, `amount`, `date`, `note`.
Json toJson(const ExtraIncomeItem& item);

// The list in stored order, with an index by month so that the month total costs the items of that
// month only. Changing the list goes through this class, which keeps the index current.
class ExtraIncomeList {
  public:
    ExtraIncomeList() = default;
    explicit ExtraIncomeList(std::vector<ExtraIncomeItem> items);

    const std::vector<ExtraIncomeItem>& items() const { return m_items; }
    std::size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }
    const ExtraIncomeItem& operator[](std::size_t index) const { return m_items[index]; }

    void assign(std::vector<ExtraIncomeItem> items);

    // The sum of the amounts of the items dated in `today`'s month and not later than `today`,
    // added in stored order.
    double monthTotalUpTo(CivilDate today) const;

    bool operator==(const ExtraIncomeList& other) const { return m_items == other.m_items; }

  private:
    struct MonthEntry {
        std::int64_t month; // year * 12 + month - 1
        int day;
        double amount;
    };

    void rebuildIndex();

    std::vector<ExtraIncomeItem> m_items;
    std::vector<MonthEntry> m_byMonth; // sorted by month, stored order within a month
};

} // namespace wt
