#pragma once
// Which malformed or ambiguous requests the service refuses, and with what: the rules that keep a
// request's length unambiguous (so bytes after it never run as a second request) and the limits
// on its head. Pure.

#include "service/api_error.hpp"

#include <boost/beast/core/error.hpp>
#include <boost/beast/http/fields.hpp>
#include <boost/beast/http/message.hpp>

#include <cstddef>
#include <optional>
#include <string_view>

namespace wt::service {

// Longest request target (path and query) accepted; longer ones answer 414.
inline constexpr std::size_t maxTargetBytes = 8 * 1024;

// The refusal for a request whose head or body failed to parse, given the bytes read but not taken
// so far; nothing when the client just went away or the read failed otherwise (there is no one to
// answer). An over-long head answers 431, or 414 when the request line alone is what ran over; more
// input than the connection may hold answers 413; every other malformation (a bad Content-Length, a
// bare CR or LF, NUL in a header, both Content-Length and chunked, a bad chunk) answers 400.
std::optional<ApiError> refusalOfUnreadableRequest(const boost::beast::error_code& error,
                                                   std::string_view received);

// The refusal for a head that parsed: Transfer-Encoding together with Content-Length, or without
// chunked as its last coding, answers 400; a coding other than chunked answers 501; a target over
// maxTargetBytes answers 414. Nothing when the request may be read.
std::optional<ApiError> refusalOfHead(const boost::beast::http::request_header<>& head);

} // namespace wt::service
