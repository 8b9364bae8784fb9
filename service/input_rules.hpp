#pragma once
// The shapes of values that arrive from outside. Pure.

#include "base/json.hpp"
#include "service/api_error.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wt::service {

// 1 followed by exactly ten digits.
bool isPhoneNumber(std::string_view text);

// Exactly six digits.
bool isSmsCode(std::string_view text);

// A real calendar date written YYYY-MM-DD.
bool isDateKey(std::string_view text);

// Sizes no real client reaches, so one account's storage stays bounded. A write beyond one is
// refused with BAD_REQUEST, which can never succeed as sent.
inline constexpr std::size_t maxWishNameLength = 1000; // UTF-16 code units, as the interface counts
inline constexpr std::size_t maxWishesPerAccount = 1000;
inline constexpr double maxWorkDayMinutes = 24 * 60;
inline constexpr std::size_t maxSettingsBytes = 16 * 1024; // as JSON text
inline constexpr std::size_t maxBillingBytes = 4 * 1024;   // as JSON text

// A date key (isDateKey) from 1970-01-01 to 2099-12-31, the days a work log may hold.
bool isWorkLogDate(std::string_view text);

// Well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF): the only text a
// stored row can hold, so anything else from a path names no row.
bool isUtf8(std::string_view text);

// A positive decimal integer that fits 63 bits.
std::optional<std::int64_t> parseId(std::string_view text);

// How far ahead of the service's clock a modification time may be: a client clock that runs
// ahead by less is believed, a time further ahead is lowered to it.
inline constexpr std::int64_t maxClockSkewMs = 24 * 60 * 60 * 1000;

// A member that must be a finite number of at least 0: a time in milliseconds, lowered to at most
// `now` + maxClockSkewMs so that one write from a wrong clock cannot win over every later write.
ApiResult<double> requireTime(const Json& body, const char* member, std::int64_t now);

// `baseRevision` as sent: a number, a numeric text, or nothing (absent, null, "none", any other text).
ApiResult<std::optional<double>> readBaseRevision(const Json& body);

} // namespace wt::service
