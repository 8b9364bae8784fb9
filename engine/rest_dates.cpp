/*
 * Keeps the stored keys as given and builds beside them a sorted list of day numbers, so that
 * contains is a binary search.
 */
#include "engine/rest_dates.hpp"

#include "engine/date_key.hpp"

#include <algorithm>
#include <utility>

namespace wt {

RestDates::RestDates(std::vector<std::string> keys) : m_keys(std::move(keys)) {
    m_sortedDays.reserve(m_keys.size());
    for (const std::string& key : m_keys) {
        // Unparseable keys get no day number and therefore never match. Duplicates get one each,
        // which binary_search tolerates.
        if (const auto date = parseDateKey(key)) {
            m_sortedDays.push_back(daysFromCivil(*date));
        }
    }
    // The sort is required, because binary_search is only correct on sorted input.
    std::sort(m_sortedDays.begin(), m_sortedDays.end());
}

bool RestDates::contains(CivilDate date) const {
    return std::binary_search(m_sortedDays.begin(), m_sortedDays.end(), daysFromCivil(date));
}

bool RestDates::contains(std::string_view dateKey) const {
    const auto date = parseDateKey(dateKey);
    return date && contains(*date);
}

} // namespace wt
