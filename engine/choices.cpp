#include "engine/choices.hpp"

#include <array>
#include <utility>

namespace wt {

namespace {

template <typename E, std::size_t N>
std::optional<E> lookUp(const std::array<std::pair<E, std::string_view>, N>& table, std::string_view key) {
    for (const auto& [value, text] : table) {
        if (text == key) {
            return value;
        }
    }
    return std::nullopt;
}

template <typename E, std::size_t N>
std::string_view textOf(const std::array<std::pair<E, std::string_view>, N>& table, E value) {
    for (const auto& [candidate, text] : table) {
        if (candidate == value) {
            return text;
        }
    }
    return {};
}

constexpr std::array<std::pair<SalaryType, std::string_view>, 2> salaryTypes{{
    {SalaryType::monthly, "monthly"},
    {SalaryType::hourly, "hourly"},
}};
constexpr std::array<std::pair<OvertimeType, std::string_view>, 2> overtimeTypes{{
    {OvertimeType::rate, "rate"},
    {OvertimeType::hour, "hour"},
}};
constexpr std::array<std::pair<ScheduleType, std::string_view>, 3> scheduleTypes{{
    {ScheduleType::doubleRest, "double"},
    {ScheduleType::singleRest, "single"},
    {ScheduleType::alternating, "alt"},
}};
constexpr std::array<std::pair<JobType, std::string_view>, 6> jobTypes{{
    {JobType::office, "office"},
    {JobType::catering, "catering"},
    {JobType::construction, "construction"},
    {JobType::delivery, "delivery"},
    {JobType::sales, "sales"},
    {JobType::transport, "transport"},
}};
constexpr std::array<std::pair<Gender, std::string_view>, 2> genders{{
    {Gender::male, "男"},
    {Gender::female, "女"},
}};

} // namespace

std::string_view keyOf(SalaryType value) { return textOf(salaryTypes, value); }
std::string_view keyOf(OvertimeType value) { return textOf(overtimeTypes, value); }
std::string_view keyOf(ScheduleType value) { return textOf(scheduleTypes, value); }
std::string_view keyOf(JobType value) { return textOf(jobTypes, value); }
std::string_view keyOf(Gender value) { return textOf(genders, value); }

std::optional<SalaryType> salaryTypeFromKey(std::string_view key) { return lookUp(salaryTypes, key); }
std::optional<OvertimeType> overtimeTypeFromKey(std::string_view key) { return lookUp(overtimeTypes, key); }
std::optional<ScheduleType> scheduleTypeFromKey(std::string_view key) { return lookUp(scheduleTypes, key); }
std::optional<JobType> jobTypeFromKey(std::string_view key) { return lookUp(jobTypes, key); }
std::optional<Gender> genderFromKey(std::string_view key) { return lookUp(genders, key); }

double workDaysPerMonth(ScheduleType schedule) {
    switch (schedule) {
    case ScheduleType::doubleRest:
        return 21.75;
    case ScheduleType::singleRest:
        return 26;
    case ScheduleType::alternating:
        return 24;
    }
    return 21.75;
}

double workDaysPerMonth(std::string_view scheduleKey) {
    const auto schedule = scheduleTypeFromKey(scheduleKey);
    return schedule ? workDaysPerMonth(*schedule) : 21.75;
}

std::string_view scheduleDisplayName(ScheduleType schedule) {
    switch (schedule) {
    case ScheduleType::doubleRest:
        return "双休";
    case ScheduleType::singleRest:
        return "单休";
    case ScheduleType::alternating:
        return "大小周";
    }
    return "双休";
}

std::string_view scheduleDisplayName(std::string_view scheduleKey) {
    const auto schedule = scheduleTypeFromKey(scheduleKey);
    return schedule ? scheduleDisplayName(*schedule) : "双休";
}

} // namespace wt
