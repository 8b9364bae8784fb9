/*
 * Evaluates the clock inputs at one instant, taking the live amount from the tick figures and the
 * words and countdown from the refresh figures.
 */
#include "host/status_report.hpp"

#include "engine/day_texts.hpp"
#include "engine/money_format.hpp"

namespace wt {

Json statusReport(const ClockInputs& inputs, std::int64_t nowMs) {
    const double earned = tickFigures(inputs, nowMs).at("earnedAmount").get<double>();
    const Json refresh = refreshFigures(inputs, nowMs).figures;
    const auto countdownSeconds = refresh.at("countdownSeconds").get<std::int64_t>();
    // "class" repeats "state" under the name panel bars read.
    Json report{
        {"now", nowMs},
        {"dateKey", refresh.at("dateKey")},
        {"state", refresh.at("state")},
        {"statusText", refresh.at("statusText")},
        {"earnedLabel", refresh.at("earnedLabel")},
        {"earnedAmount", earned},
        {"earnedText", formatMoney(earned)},
        {"countdownLabel", refresh.at("countdownLabel")},
        {"countdownSeconds", countdownSeconds},
        {"countdownText", clockText(countdownSeconds)},
        {"class", refresh.at("state")},
    };
    // text is built from the finished report, so it must come after every member it reads.
    report["text"] = statusLine(report);
    return report;
}

// Joins labels and texts with " · ", putting "¥" before the amount.
std::string statusLine(const Json& report) {
    return report.at("earnedLabel").get<std::string>() + " ¥" + report.at("earnedText").get<std::string>() +
           " · " + report.at("statusText").get<std::string>() + " · " +
           report.at("countdownLabel").get<std::string>() + " " +
           report.at("countdownText").get<std::string>();
}

} // namespace wt
