/*
 * Keeps a constant table of six trade presets and lets callers look one up by enum or by stored
 * key text. presetFor scans the table in order, and the text overload first maps the key through
 * jobTypeFromKey. withJobPreset copies a found preset's ten fields into a copy of the settings and
 * leaves everything else as it was passed.
 */
#include "engine/job_preset.hpp"

#include <array>

namespace wt {

namespace {

// Each inner row follows the PresetFields order: salary type, work start, work end, lunch start,
// lunch end, lunch flag, schedule, overtime type, weekday rate and weekend rate.
constexpr std::array<JobPreset, 6> presets{{
    {JobType::office,
     "办公室",
     {SalaryType::monthly, "09:00", "18:00", "12:00", "13:00", true, ScheduleType::doubleRest,
      OvertimeType::rate, 1.5, 2}},
    {JobType::catering,
     "餐饮服务行业",
     {SalaryType::hourly, "10:00", "22:00", "14:00", "15:00", true, ScheduleType::singleRest,
      OvertimeType::rate, 1.5, 2}},
    {JobType::construction,
     "工地行业",
     {SalaryType::hourly, "07:00", "17:00", "11:00", "12:00", true, ScheduleType::singleRest,
      OvertimeType::rate, 1.5, 2}},
    // Lunch times are carried although the trade takes no lunch: switching lunch on finds them set.
    {JobType::delivery,
     "外卖行业",
     {SalaryType::hourly, "10:00", "21:00", "12:00", "13:00", false, ScheduleType::alternating,
      OvertimeType::rate, 1.5, 2}},
    {JobType::sales,
     "销售行业",
     {SalaryType::monthly, "09:00", "18:30", "12:00", "13:30", true, ScheduleType::singleRest,
      OvertimeType::rate, 1.5, 2}},
    {JobType::transport,
     "运输行业",
     {SalaryType::hourly, "08:00", "20:00", "12:00", "13:00", true, ScheduleType::alternating,
      OvertimeType::rate, 1.5, 2}},
}};

} // namespace

std::span<const JobPreset> jobPresets() { return presets; }

std::optional<PresetFields> presetFor(JobType key) {
    for (const JobPreset& preset : presets) {
        if (preset.key == key) {
            return preset.fields;
        }
    }
    // Reached only for a JobType that has no row in the table.
    return std::nullopt;
}

std::optional<PresetFields> presetFor(std::string_view key) {
    const auto job = jobTypeFromKey(key);
    return job ? presetFor(*job) : std::nullopt;
}

SalaryParams withJobPreset(const SalaryParams& params, JobType key) {
    SalaryParams result = params;
    // The key is set before the lookup, so it is recorded even when no preset matches, in which
    // case the other fields stay unchanged.
    result.jobType = key;
    if (const auto fields = presetFor(key)) {
        result.salaryType = fields->salaryType;
        result.workStart = fields->workStart;
        result.workEnd = fields->workEnd;
        result.lunchStart = fields->lunchStart;
        result.lunchEnd = fields->lunchEnd;
        result.hasLunch = fields->hasLunch;
        result.scheduleType = fields->scheduleType;
        result.overtimeType = fields->overtimeType;
        result.weekdayOvertimeRate = fields->weekdayOvertimeRate;
        result.weekendOvertimeRate = fields->weekendOvertimeRate;
    }
    return result;
}

} // namespace wt
