/*
 * Holds fixed day tables for three years and answers date questions from them. Each HolidayYear
 * row ties a year to three sorted lists of month-day pairs. yearOf finds the row by a linear scan,
 * and listed looks a date up in one list by binary search. tableDay reports a listed day off
 * before an adjusted working day, while isStatutoryHoliday consults only the statutory list. Dates
 * in any other year find no row, so they get none or false.
 */
#include "engine/holiday_calendar.hpp"

#include <algorithm>
#include <array>

namespace wt {

namespace {

// Each list must stay ascending by month, then by day, because listed searches it by bisection; an
// entry out of order can be missed.
constexpr MonthDay holidays2025[] = {
    {1, 1},  {1, 28}, {1, 29}, {1, 30}, {1, 31}, {2, 1},  {2, 2},  {2, 3},  {2, 4}, {4, 4},
    {4, 5},  {4, 6},  {5, 1},  {5, 2},  {5, 3},  {5, 4},  {5, 5},  {5, 31}, {6, 1}, {6, 2},
    {10, 1}, {10, 2}, {10, 3}, {10, 4}, {10, 5}, {10, 6}, {10, 7}, {10, 8},
};
constexpr MonthDay workdays2025[] = {{1, 26}, {2, 8}, {4, 27}, {9, 28}, {10, 11}};
constexpr MonthDay statutory2025[] = {
    {1, 1}, {1, 28}, {1, 29}, {1, 30}, {1, 31}, {4, 4},  {5, 1},
    {5, 2}, {5, 31}, {10, 1}, {10, 2}, {10, 3}, {10, 6},
};

constexpr MonthDay holidays2026[] = {
    {1, 1},  {1, 2},  {1, 3},  {2, 15}, {2, 16}, {2, 17}, {2, 18}, {2, 19}, {2, 20}, {2, 21}, {2, 22},
    {2, 23}, {4, 4},  {4, 5},  {4, 6},  {5, 1},  {5, 2},  {5, 3},  {5, 4},  {5, 5},  {6, 19}, {6, 20},
    {6, 21}, {9, 25}, {9, 26}, {9, 27}, {10, 1}, {10, 2}, {10, 3}, {10, 4}, {10, 5}, {10, 6}, {10, 7},
};
constexpr MonthDay workdays2026[] = {{1, 4}, {2, 14}, {2, 28}, {5, 9}, {9, 20}, {10, 10}};
constexpr MonthDay statutory2026[] = {
    {1, 1}, {2, 16}, {2, 17}, {2, 18}, {2, 19}, {4, 5},  {5, 1},
    {5, 2}, {6, 19}, {9, 25}, {10, 1}, {10, 2}, {10, 3},
};

constexpr MonthDay holidays2027[] = {
    {1, 1},  {1, 2},  {1, 3},  {2, 5},  {2, 6},  {2, 7},  {2, 8},  {2, 9},  {2, 10}, {2, 11},
    {2, 12}, {2, 13}, {4, 3},  {4, 4},  {4, 5},  {5, 1},  {5, 2},  {5, 3},  {5, 4},  {5, 5},
    {6, 9},  {9, 15}, {10, 1}, {10, 2}, {10, 3}, {10, 4}, {10, 5}, {10, 6}, {10, 7},
};
constexpr MonthDay workdays2027[] = {{1, 31}, {2, 14}, {5, 8}, {9, 26}, {10, 9}};
constexpr MonthDay statutory2027[] = {
    {1, 1}, {2, 5}, {2, 6},  {2, 7},  {2, 8},  {4, 5},  {5, 1},
    {5, 2}, {6, 9}, {9, 15}, {10, 1}, {10, 2}, {10, 3},
};

// The spans point into the arrays above, which have static storage, so the views handed out by
// holidayYears stay valid for the whole run.
constexpr std::array<HolidayYear, 3> years{{
    {2025, holidays2025, workdays2025, statutory2025},
    {2026, holidays2026, workdays2026, statutory2026},
    {2027, holidays2027, workdays2027, statutory2027},
}};

// Returns null for a year without a row, for example 2024, and callers treat that as an empty
// table.
const HolidayYear* yearOf(int year) {
    for (const HolidayYear& entry : years) {
        if (entry.year == year) {
            return &entry;
        }
    }
    return nullptr;
}

// The tables are listed in date order.
bool listed(std::span<const MonthDay> days, CivilDate date) {
    return std::binary_search(days.begin(), days.end(), MonthDay{date.month, date.day},
                              [](const MonthDay& a, const MonthDay& b) {
                                  // Months are compared first and days second, so {2, 14} sorts
                                  // before {4, 4} because 2 < 4.
                                  return a.month != b.month ? a.month < b.month : a.day < b.day;
                              });
}

} // namespace

std::span<const HolidayYear> holidayYears() { return years; }

TableDay tableDay(CivilDate date) {
    const HolidayYear* year = yearOf(date.year);
    if (year == nullptr) {
        return TableDay::none;
    }
    // The day-off list is checked first, so a date listed in both lists reads as holiday. For
    // example, 2026-02-14 is absent from holidays2026 and present in workdays2026, so it gives
    // workday.
    if (listed(year->holidays, date)) {
        return TableDay::holiday;
    }
    return listed(year->workdays, date) ? TableDay::workday : TableDay::none;
}

bool isStatutoryHoliday(CivilDate date) {
    const HolidayYear* year = yearOf(date.year);
    return year != nullptr && listed(year->statutory, date);
}

} // namespace wt
