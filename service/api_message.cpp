/*
 * Builds reply bodies and parses request bodies. okReply wraps an Envelope's data with code OK and
 * whichever optional members are set. errorReply sends the refusal's code text and message with
 * the matching HTTP status. toReply chooses between the two. parseObjectBody rejects deep nesting
 * before parsing, then rejects anything that is not an object.
 */
#include "service/api_message.hpp"

namespace wt::service {
namespace {

// Far above what any record of the app nests; copying or writing a JSON tree recurses once per
// level, so a body nested thousands deep would overflow a worker's stack.
constexpr int maxNesting = 64;

// Counts bracket depth outside string literals, skipping the character after a backslash so an
// escaped quote does not end the string. For example, {"a":"[[[["} reaches depth 1 only.
bool nestsTooDeep(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Stops as soon as depth passes 64, so a huge body is not scanned to the end.
            if (++depth > maxNesting) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

} // namespace

// revision, modifiedAt and applied are added only when set, so a plain Envelope gives just code
// and data.
ApiReply okReply(const Envelope& envelope) {
    Json body = Json::object();
    body["code"] = "OK";
    body["data"] = envelope.data;
    if (envelope.revision) body["revision"] = *envelope.revision;
    if (envelope.modifiedAt) body["modifiedAt"] = *envelope.modifiedAt;
    if (envelope.applied) body["applied"] = *envelope.applied;
    ApiReply reply;
    reply.body = std::make_shared<const std::string>(toJsonText(body));
    return reply;
}

ApiReply okReply(Json data) { return okReply(Envelope(std::move(data))); }

ApiReply errorReply(const ApiError& error) {
    Json body = Json::object();
    body["code"] = std::string(codeText(error.code));
    body["message"] = error.message;
    ApiReply reply;
    reply.status = httpStatusOf(error.code);
    reply.body = std::make_shared<const std::string>(toJsonText(body));
    return reply;
}

ApiReply toReply(const ApiOutcome& outcome) {
    return outcome ? okReply(outcome.value()) : errorReply(outcome.error());
}

ApiResult<Json> parseObjectBody(const std::string& body) {
    // Runs before parseJson so that a too-deep body never becomes a tree.
    if (nestsTooDeep(body)) return fail(ApiCode::badRequest, "请求内容嵌套过深");
    auto parsed = parseJson(body);
    if (!parsed) return fail(ApiCode::badRequest, "请求内容不是有效的 JSON");
    if (!parsed->is_object()) return fail(ApiCode::badRequest, "请求内容必须是 JSON 对象");
    return std::move(*parsed);
}

} // namespace wt::service
