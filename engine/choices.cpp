/*
 * Maps each choice enum to the text it is stored under, and back, through constexpr tables
 * searched one row at a time. Generic helpers find a row by key or by value and return its key or
 * its value; they give an empty key or no value when nothing matches. The schedule table also
 * carries the work days per month and a display name, and its lookups fall back to the first row,
 * double rest, instead of failing.
 */
#include "engine/choices.hpp"

#include <array>

namespace wt {

namespace {

// One row of a choice's table: the value and the text it is stored under.
template <typename E> struct Choice {
    E value;
    std::string_view key;
};

// Rows of any table with `value` and `key` members.
template <typename Row, std::size_t N>
const Row* rowOfKey(const std::array<Row, N>& table, std::string_view key) {
    // Keys are compared exactly, so case and surrounding spaces matter, and the first matching row
    // wins.
    for (const Row& row : table) {
        if (row.key == key) {
            return &row;
        }
    }
    return nullptr;
}

template <typename Row, std::size_t N, typename E>
const Row* rowOfValue(const std::array<Row, N>& table, E value) {
    for (const Row& row : table) {
        if (row.value == value) {
            return &row;
        }
    }
    return nullptr;
}

template <typename Row, std::size_t N>
auto valueOfKey(const std::array<Row, N>& table, std::string_view key)
    -> std::optional<decltype(Row::value)> {
    const Row* row = rowOfKey(table, key);
    // A key found in no row gives none, which the FromKey functions pass on to their caller.
    return row ? std::optional(row->value) : std::nullopt;
}

template <typename Row, std::size_t N, typename E>
std::string_view keyOfValue(const std::array<Row, N>& table, E value) {
    const Row* row = rowOfValue(table, value);
    return row ? row->key : std::string_view();
}

constexpr std::array<Choice<SalaryType>, 2> salaryTypes{{
    {SalaryType::monthly, "monthly"},
    {SalaryType::hourly, "hourly"},
}};
constexpr std::array<Choice<OvertimeType>, 2> overtimeTypes{{
    {OvertimeType::rate, "rate"},
    {OvertimeType::hour, "hour"},
}};

// Schedule rows carry more than a Choice does, which is why the helpers accept any row type with
// value and key members.
struct Schedule {
    ScheduleType value;
    std::string_view key;
    double workDaysPerMonth;
    std::string_view displayName;
};
// The first row also stands for a text that names no schedule.
constexpr std::array<Schedule, 3> scheduleTypes{{
    {ScheduleType::doubleRest, "double", 21.75, "双休"},
    {ScheduleType::singleRest, "single", 26, "单休"},
    {ScheduleType::alternating, "alt", 24, "大小周"},
}};

constexpr std::array<Choice<JobType>, 6> jobTypes{{
    {JobType::office, "office"},
    {JobType::catering, "catering"},
    {JobType::construction, "construction"},
    {JobType::delivery, "delivery"},
    {JobType::sales, "sales"},
    {JobType::transport, "transport"},
}};
// Genders are stored under their Chinese words rather than ASCII keys.
constexpr std::array<Choice<Gender>, 2> genders{{
    {Gender::male, "男"},
    {Gender::female, "女"},
}};

// An enum value outside the table, e.g. one made by a cast, reads as double rest with 21.75 days.
const Schedule& scheduleOf(ScheduleType schedule) {
    const Schedule* row = rowOfValue(scheduleTypes, schedule);
    return row ? *row : scheduleTypes[0];
}

// An unknown key also reads as double rest, so workDaysPerMonth("weekly") is 21.75, while
// scheduleTypeFromKey answers none for the same key.
const Schedule& scheduleOf(std::string_view scheduleKey) {
    const Schedule* row = rowOfKey(scheduleTypes, scheduleKey);
    return row ? *row : scheduleTypes[0];
}

} // namespace

// Each of these returns an empty view for a value that has no row.
std::string_view keyOf(SalaryType value) { return keyOfValue(salaryTypes, value); }
std::string_view keyOf(OvertimeType value) { return keyOfValue(overtimeTypes, value); }
std::string_view keyOf(ScheduleType value) { return keyOfValue(scheduleTypes, value); }
std::string_view keyOf(JobType value) { return keyOfValue(jobTypes, value); }
std::string_view keyOf(Gender value) { return keyOfValue(genders, value); }

std::optional<SalaryType> salaryTypeFromKey(std::string_view key) { return valueOfKey(salaryTypes, key); }
std::optional<OvertimeType> overtimeTypeFromKey(std::string_view key) {
    return valueOfKey(overtimeTypes, key);
}
std::optional<ScheduleType> scheduleTypeFromKey(std::string_view key) {
    return valueOfKey(scheduleTypes, key);
}
std::optional<JobType> jobTypeFromKey(std::string_view key) { return valueOfKey(jobTypes, key); }
std::optional<Gender> genderFromKey(std::string_view key) { return valueOfKey(genders, key); }

double workDaysPerMonth(ScheduleType schedule) { return scheduleOf(schedule).workDaysPerMonth; }
double workDaysPerMonth(std::string_view scheduleKey) { return scheduleOf(scheduleKey).workDaysPerMonth; }

std::string_view scheduleDisplayName(ScheduleType schedule) { return scheduleOf(schedule).displayName; }
std::string_view scheduleDisplayName(std::string_view scheduleKey) {
    return scheduleOf(scheduleKey).displayName;
}

} // namespace wt
