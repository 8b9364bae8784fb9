#pragma once
// The closed sets of choices a settings record holds, with the texts under which they are stored.

#include <optional>
#include <string_view>

namespace wt {

enum class SalaryType { monthly, hourly };
enum class OvertimeType { rate, hour };
// `double` (Saturday and Sunday off), `single` (Sunday off), `alt` (Sunday off, and every other Saturday).
enum class ScheduleType { doubleRest, singleRest, alternating };
enum class JobType { office, catering, construction, delivery, sales, transport };
enum class Gender { male, female };

// The stored text of each choice: "monthly", "rate", "double", "office", "男" ... Each choice has
// one table of its values and texts, which every reading and writing of the text goes through.
std::string_view keyOf(SalaryType value);
std::string_view keyOf(OvertimeType value);
std::string_view keyOf(ScheduleType value);
std::string_view keyOf(JobType value);
std::string_view keyOf(Gender value);

// The choice stored under a text, or none for any other text.
std::optional<SalaryType> salaryTypeFromKey(std::string_view key);
std::optional<OvertimeType> overtimeTypeFromKey(std::string_view key);
std::optional<ScheduleType> scheduleTypeFromKey(std::string_view key);
std::optional<JobType> jobTypeFromKey(std::string_view key);
std::optional<Gender> genderFromKey(std::string_view key);

// Average paid days in a month, which turns monthly pay into an hourly rate and back:
// 21.75 (double), 26 (single), 24 (alt); 21.75 for a text that names no schedule.
double workDaysPerMonth(ScheduleType schedule);
double workDaysPerMonth(std::string_view scheduleKey);

// "双休", "单休", "大小周"; "双休" for a text that names no schedule.
std::string_view scheduleDisplayName(ScheduleType schedule);
std::string_view scheduleDisplayName(std::string_view scheduleKey);

} // namespace wt
