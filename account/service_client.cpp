/*
 * Turns each account-service call into one HTTP exchange and one ServiceResult. request puts the
 * stored token in a bearer header and races the transport against a steady_timer of m_limit. It
 * discards any answer that arrived after the stored token changed and hands the rest to
 * interpretAnswer. interpretAnswer reads the JSON envelope (code, message, data, revision,
 * modifiedAt, applied) and turns anything but a 2xx with code OK into a failed result. The named
 * methods only choose a method, a path and a body.
 */
#include "account/service_client.hpp"

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <variant>

namespace wt {

namespace asio = boost::asio;
using namespace asio::experimental::awaitable_operators;

namespace {

// A non-string member counts as absent, so a numeric code or message is ignored.
std::optional<std::string> textMember(const Json& answer, const char* name) {
    const auto found = answer.find(name);
    if (found == answer.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

} // namespace

ServiceResult interpretAnswer(int status, const std::string& body, TokenStore& tokens) {
    // A body that fails to parse, or parses to a non-object such as an array, becomes an empty
    // object, so it has no code and ends in a failure.
    Json answer = parseJson(body).value_or(Json::object());
    if (!answer.is_object()) answer = Json::object();
    const auto code = textMember(answer, "code");
    auto message = textMember(answer, "message");
    // An empty message counts as none, so the fallback text below is used.
    if (message && message->empty()) message.reset();
    // Both parts are needed: 201 with code OK succeeds, while 200 with code BAD fails and keeps
    // code BAD.
    if (status >= 200 && status <= 299 && code == "OK") {
        ServiceResult result;
        result.data = answer.contains("data") ? answer["data"] : Json(nullptr);
        // A null revision stays unset, like an absent one, so callers only see a revision the
        // service really gave.
        if (answer.contains("revision") && !answer["revision"].is_null())
            result.revision = answer["revision"];
        if (answer.contains("modifiedAt") && answer["modifiedAt"].is_number())
            result.modifiedAt = answer["modifiedAt"].get<double>();
        if (answer.contains("applied") && answer["applied"].is_boolean())
            result.applied = answer["applied"].get<bool>();
        return result;
    }
    // Any 401 clears the stored token and reports UNAUTHORIZED, whatever code the body carried.
    if (status == 401) {
        tokens.clearToken();
        return ServiceResult::failed(serviceCodes.unauthorized, message.value_or(expiredMessage));
    }
    // Keeps the service's code, possibly absent. Without a message the fallback carries the
    // status, e.g. status 500 gives text ending in (500).
    return ServiceResult::failed(code, message.value_or("请求失败(" + std::to_string(status) + ")"));
}

ServiceClient::ServiceClient(asio::any_io_executor executor, std::unique_ptr<ServiceTransport> transport,
                             TokenStore& tokens, std::chrono::milliseconds limit)
    : m_executor(std::move(executor)), m_transport(std::move(transport)), m_tokens(tokens), m_limit(limit) {}

asio::awaitable<ServiceResult> ServiceClient::request(std::string method, std::string path,
                                                      std::optional<Json> body) {
    // Read once here and compared after the await: a token changed meanwhile by a sign-out or
    // another login turns the answer into STALE_SESSION.
    const std::string token = m_tokens.readToken();
    HttpExchange exchange{
        std::move(method), std::move(path), {{"Content-Type", "application/json"}}, std::nullopt};
    if (!token.empty()) exchange.headers.emplace_back("Authorization", "Bearer " + token);
    if (body) exchange.body = toJsonText(*body);

    asio::steady_timer deadline(m_executor, m_limit);
    // The || operator cancels the side that loses. Index 0 of the variant holds the transport's
    // Result; index 1 means the deadline fired first.
    auto outcome =
        co_await (m_transport->exchange(std::move(exchange)) || deadline.async_wait(asio::use_awaitable));
    deadline.cancel();

    // Checked before the network outcome, so even a timeout under a changed token reports
    // STALE_SESSION.
    if (m_tokens.readToken() != token)
        co_return ServiceResult::failed(serviceCodes.staleSession, staleSessionMessage);
    // A timeout and a transport failure both become NETWORK. An HTTP error status is an answer and
    // goes to interpretAnswer.
    if (outcome.index() == 1 || !std::get<0>(outcome))
        co_return ServiceResult::failed(serviceCodes.network, networkMessage);
    const HttpAnswer& answer = *std::get<0>(outcome);
    co_return interpretAnswer(answer.status, answer.body, m_tokens);
}

// These wrappers are not coroutines. Each builds its body and returns request's awaitable, and
// request takes everything by value into its own frame.
asio::awaitable<ServiceResult> ServiceClient::sendSms(std::string phone, std::string purpose) {
    return request("POST", "/api/sms/send",
                   Json{{"phone", std::move(phone)}, {"purpose", std::move(purpose)}});
}

asio::awaitable<ServiceResult> ServiceClient::loginSms(std::string phone, std::string code) {
    return request("POST", "/api/login/sms", Json{{"phone", std::move(phone)}, {"code", std::move(code)}});
}

asio::awaitable<ServiceResult> ServiceClient::me() { return request("GET", "/api/me"); }

asio::awaitable<ServiceResult> ServiceClient::revokeSessions() {
    return request("POST", "/api/sessions/revoke", Json::object());
}

// The body always pairs the code with confirm DELETE.
asio::awaitable<ServiceResult> ServiceClient::deleteAccount(std::string code) {
    return request("POST", "/api/account/delete", Json{{"code", std::move(code)}, {"confirm", "DELETE"}});
}

asio::awaitable<ServiceResult> ServiceClient::exportAccount() {
    return request("GET", "/api/account/export");
}

asio::awaitable<ServiceResult> ServiceClient::getSettings() { return request("GET", "/api/settings"); }

asio::awaitable<ServiceResult> ServiceClient::saveSettings(Json settings, Json baseRevision,
                                                           double modifiedAt) {
    Json body = Json::object();
    body["settings"] = std::move(settings);
    if (!baseRevision.is_null()) body["baseRevision"] = std::move(baseRevision);
    body["modifiedAt"] = modifiedAt;
    return request("PUT", "/api/settings", std::move(body));
}

asio::awaitable<ServiceResult> ServiceClient::getWorkLog(int year, int month) {
    // The year and month go into the query as given, with no range check here.
    return request("GET",
                   "/api/work-log?all=1&year=" + std::to_string(year) + "&month=" + std::to_string(month));
}

asio::awaitable<ServiceResult> ServiceClient::saveWorkLog(std::string date, Json minutes, Json billing,
                                                          Json baseRevision, double modifiedAt) {
    Json body = Json::object();
    body["minutes"] = std::move(minutes);
    body["billing"] = std::move(billing);
    // Unlike saveSettings, the work-log body always carries baseRevision, null included.
    body["baseRevision"] = std::move(baseRevision);
    body["modifiedAt"] = modifiedAt;
    return request("PUT", "/api/work-log/" + date, std::move(body));
}

asio::awaitable<ServiceResult> ServiceClient::getWishes() { return request("GET", "/api/wishes"); }

asio::awaitable<ServiceResult> ServiceClient::addWish(Json name, Json price, std::string clientId) {
    return request(
        "POST", "/api/wishes",
        Json{{"name", std::move(name)}, {"price", std::move(price)}, {"clientId", std::move(clientId)}});
}

asio::awaitable<ServiceResult> ServiceClient::updateWish(std::string id, Json patch) {
    return request("PUT", "/api/wishes/" + id, std::move(patch));
}

asio::awaitable<ServiceResult> ServiceClient::removeWish(std::string id) {
    return request("DELETE", "/api/wishes/" + id);
}

asio::awaitable<ServiceResult> ServiceClient::saveProfile(std::string nickname) {
    return request("PUT", "/api/profile", Json{{"nickname", std::move(nickname)}});
}

asio::awaitable<ServiceResult> ServiceClient::uploadAvatar(std::string image) {
    return request("POST", "/api/profile/avatar", Json{{"image", std::move(image)}});
}

} // namespace wt
