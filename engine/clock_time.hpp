#pragma once
// A time of day of the settings record: its "HH:MM" text as stored and the minutes after midnight
// that text names, read once when the text is set so that the clock's tick reads a number.

#include "base/json.hpp"

#include <concepts>
#include <string>
#include <string_view>

namespace wt {

// "HH:MM" to minutes after midnight: the integer at the start of each piece around ":", 0 where a
// piece is missing or starts with no number ("18:30" -> 1110, "" -> 0).
int parseClockTime(std::string_view text);
// Anything but text gives 0. (A template, so that text never converts to Json on the way.)
template <std::same_as<Json> Value> int parseClockTime(const Value& value) {
    return value.is_string() ? parseClockTime(std::string_view(value.template get_ref<const std::string&>()))
                             : 0;
}

// Holds any text, valid or not (validateParams judges the text); minutes() is parseClockTime of it.
// Set only as a whole, so the minutes always belong to the text.
class ClockTime {
  public:
    ClockTime(std::string text);
    ClockTime(std::string_view text) : ClockTime(std::string(text)) {}
    ClockTime(const char* text) : ClockTime(std::string(text)) {}

    const std::string& text() const { return m_text; }
    int minutes() const { return m_minutes; }

    bool operator==(const ClockTime& other) const { return m_text == other.m_text; }

  private:
    std::string m_text;
    int m_minutes = 0;
};

} // namespace wt
