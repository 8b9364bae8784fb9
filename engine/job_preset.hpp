#pragma once
// The six trades and the working pattern each one brings.

#include "engine/choices.hpp"
#include "engine/salary_params.hpp"

#include <optional>
#include <span>
#include <string_view>

namespace wt {

// The ten fields a trade sets when it is chosen.
struct PresetFields {
    SalaryType salaryType;
    std::string_view workStart;
    std::string_view workEnd;
    std::string_view lunchStart;
    std::string_view lunchEnd;
    bool hasLunch;
    ScheduleType scheduleType;
    OvertimeType overtimeType;
    double weekdayOvertimeRate;
    double weekendOvertimeRate;
};

struct JobPreset {
    JobType key;
    std::string_view name; // "办公室", "餐饮服务行业", ...
    PresetFields fields;
};

// office, catering, construction, delivery, sales, transport, in this order.
std::span<const JobPreset> jobPresets();

std::optional<PresetFields> presetFor(JobType key);
// None for a text that names no trade.
std::optional<PresetFields> presetFor(std::string_view key);

// `params` with `jobType` set to `key` and the trade's ten fields copied over it; every other field
// keeps its value.
SalaryParams withJobPreset(const SalaryParams& params, JobType key);

} // namespace wt
