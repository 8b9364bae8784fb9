#pragma once
// A request as the handlers see it and the reply they give, free of any HTTP library.

#include "base/json.hpp"
#include "service/api_error.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace wt::service {

enum class Method { get, head, post, put, delete_, other };

struct ApiRequest {
    Method method = Method::get;
    std::string path;                         // without the query
    std::map<std::string, std::string> query; // percent-decoded
    std::string authorization;                // the Authorization header, as sent
    std::string body;
    std::string clientAddress;
};

struct ApiReply {
    int status = 200;
    std::string contentType = "application/json; charset=utf-8";
    // Shared and immutable, so replies that send the same bytes (an avatar to many readers) hold one
    // copy between them however slowly each is read.
    std::shared_ptr<const std::string> body;
    std::vector<std::pair<std::string, std::string>> headers;
};

// Members of a successful envelope beside `code` and `data`.
struct Envelope {
    Envelope() = default;
    explicit Envelope(Json payload) : data(std::move(payload)) {}
    Envelope(Json payload, double revisionNow, double modifiedAtNow, std::optional<bool> appliedNow)
        : data(std::move(payload)), revision(revisionNow), modifiedAt(modifiedAtNow), applied(appliedNow) {}

    Json data = nullptr;
    std::optional<double> revision;
    std::optional<double> modifiedAt;
    std::optional<bool> applied;
};

ApiReply okReply(const Envelope& envelope);
ApiReply okReply(Json data);
ApiReply errorReply(const ApiError& error);

// Handlers answer either an envelope or one of the closed set of errors.
using ApiOutcome = ApiResult<Envelope>;
ApiReply toReply(const ApiOutcome& outcome);

// The body as a JSON object; anything else is BAD_REQUEST.
ApiResult<Json> parseObjectBody(const std::string& body);

} // namespace wt::service
