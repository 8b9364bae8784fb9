#pragma once
// The dates the user marked as days off, in stored order, with a sorted index so that the clock's
// look-up costs a binary search rather than a scan.

#include "base/local_time.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wt {

class RestDates {
  public:
    RestDates() = default;
    // Keys in stored order; duplicates stay. Keys that are not valid date keys are kept but never
    // match a date.
    explicit RestDates(std::vector<std::string> keys);

    const std::vector<std::string>& keys() const { return m_keys; }
    std::size_t size() const { return m_keys.size(); }
    bool empty() const { return m_keys.empty(); }
    auto begin() const { return m_keys.begin(); }
    auto end() const { return m_keys.end(); }

    bool contains(CivilDate date) const;
    bool contains(std::string_view dateKey) const;

    bool operator==(const RestDates& other) const { return m_keys == other.m_keys; }

  private:
    std::vector<std::string> m_keys;
    std::vector<std::int64_t> m_sortedDays; // days since 1970-01-01
};

} // namespace wt
