/*
 * Maps read failures and parsed request heads to the error answers the service sends.
 * refusalOfUnreadableRequest handles a failed read and looks only at Beast's HTTP error codes.
 * refusalOfHead runs on a head that parsed, before the body is read. It checks the target's length
 * and gathers the codings from every Transfer-Encoding field. Nothing is kept between calls.
 */
#include "service/http_framing.hpp"

#include <boost/beast/core/string.hpp>
#include <boost/beast/http/error.hpp>

#include <string>
#include <vector>

namespace wt::service {
namespace http = boost::beast::http;

namespace {

ApiError badRequest() { return {ApiCode::badRequest, "请求格式无效"}; }

std::string trimmedLower(std::string_view text) {
    auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    std::string lower(text);
    // Lowercases ASCII letters only, so codings compare without regard to case.
    for (auto& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return lower;
}

} // namespace

std::optional<ApiError> refusalOfUnreadableRequest(const boost::beast::error_code& error,
                                                   std::string_view received) {
    // Errors of any other category, such as socket errors or timeouts, get no answer.
    if (error.category() != http::make_error_code(http::error::end_of_stream).category()) return std::nullopt;
    // These mean the peer closed the connection before or during a request.
    if (error == http::error::end_of_stream || error == http::error::partial_message ||
        error == http::error::short_read)
        return std::nullopt;
    if (error == http::error::header_limit) {
        // With no line break received yet, the request line itself never ended, so the target is
        // what ran over.
        if (received.find('\n') == std::string_view::npos)
            return ApiError{ApiCode::uriTooLong, "请求地址过长"};
        return ApiError{ApiCode::headersTooLarge, "请求头过大"};
    }
    if (error == http::error::buffer_overflow) return ApiError{ApiCode::payloadTooLarge, "请求内容过大"};
    return badRequest();
}

std::optional<ApiError> refusalOfHead(const http::request_header<>& head) {
    if (head.target().size() > maxTargetBytes) return ApiError{ApiCode::uriTooLong, "请求地址过长"};
    if (head.count(http::field::transfer_encoding) == 0) return std::nullopt;
    std::vector<std::string> codings;
    auto [first, end] = head.equal_range(http::field::transfer_encoding);
    for (auto field = first; field != end; ++field) {
        std::string_view list = field->value();
        while (!list.empty()) {
            auto comma = list.find(',');
            // Empty items are skipped, so "chunked, " yields only chunked.
            if (auto coding = trimmedLower(list.substr(0, comma)); !coding.empty()) codings.push_back(coding);
            list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
        }
    }
    // Two ways to tell the length, or no way at all: the end of the request is ambiguous.
    if (codings.empty() || head.count(http::field::content_length) > 0 || codings.back() != "chunked")
        return badRequest();
    // "gzip, chunked" passes the checks above but answers 501 here for gzip.
    for (std::size_t i = 0; i + 1 < codings.size(); ++i)
        if (codings[i] != "chunked")
            return ApiError{ApiCode::notImplemented, "不支持的传输编码：" + codings[i]};
    // Every coding is chunked by now; more than one, as in "chunked, chunked", is refused.
    if (codings.size() > 1) return badRequest();
    return std::nullopt;
}

} // namespace wt::service
