#pragma once
// A minimal blocking HTTP/1.1 client for the tests: one connection per request.

#include "base/json.hpp"

#include <map>
#include <optional>
#include <string>

namespace wt::service::testing {

struct HttpAnswer {
    int status = 0;
    std::map<std::string, std::string> headers; // names in lower case
    std::string body;
    Json json; // the body as JSON, or null when it is not JSON
};

struct HttpCall {
    std::string method = "GET";
    std::string target;
    std::optional<std::string> body;
    std::string token; // sent as a bearer token when not empty
    std::map<std::string, std::string> headers;
};

HttpAnswer send(unsigned short port, const HttpCall& call);

} // namespace wt::service::testing
