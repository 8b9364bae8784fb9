/*
 * Router::handle is the entry point for every request. GET /metrics is answered at once and is not
 * counted. POST /api/sms/send goes to SmsDispatch, and every other request runs on the worker pool
 * through routeGuarded and route. Every reply except /metrics is counted by status. route matches
 * exact paths first and single-segment prefixes after them, and signedIn wraps each handler that
 * needs a valid bearer token.
 */
#include "service/router.hpp"

#include "service/account_handlers.hpp"
#include "service/avatar_image.hpp"
#include "service/offload.hpp"
#include "service/profile_handlers.hpp"
#include "service/session_auth.hpp"
#include "service/sync_handlers.hpp"
#include "service/wish_handlers.hpp"

#include <cstdio>
#include <exception>

namespace wt::service {
namespace {

// Shared by bodyLimitFor and route, so the raised body limit applies to exactly the path that
// accepts uploads.
constexpr std::string_view avatarUploadPath = "/api/profile/avatar";

ApiReply methodNotAllowed() { return errorReply({ApiCode::methodNotAllowed, "不支持的请求方法"}); }

// The rest of `path` after `prefix` when it is one non-empty segment.
std::optional<std::string> segmentAfter(std::string_view path, std::string_view prefix) {
    // With prefix "/api/wishes/": "/api/wishes/42" gives "42". "/api/wishes/" gives nothing
    // because the rest is empty, and "/api/wishes/4/x" gives nothing because the rest holds a
    // slash.
    if (path.substr(0, prefix.size()) != prefix) return std::nullopt;
    auto rest = path.substr(prefix.size());
    if (rest.empty() || rest.find('/') != std::string_view::npos) return std::nullopt;
    return std::string(rest);
}

template <typename Handler>
ApiReply signedIn(HandlerContext& context, const ApiRequest& request, Handler&& handler) {
    // If authentication fails, the handler never runs and the caller gets the authentication
    // error.
    auto accountId = authenticate(context, request);
    if (!accountId) return errorReply(accountId.error());
    return toReply(handler(*accountId));
}

} // namespace

std::size_t Router::bodyLimitFor(std::string_view path, std::size_t generalLimit) {
    // The query string is cut off first, so "/api/profile/avatar?x=1" also gets the larger limit.
    return path.substr(0, path.find('?')) == avatarUploadPath ? largestBodyLimit(generalLimit) : generalLimit;
}

std::size_t Router::largestBodyLimit(std::size_t generalLimit) {
    // (n + 2) / 3 * 4 is the base64 length of n bytes rounded up to a whole group. For 1,048,576
    // bytes that is 1,398,104, plus 4,096 gives 1,402,200. The general limit wins when it is
    // larger.
    return std::max(generalLimit, (maxAvatarBytes + 2) / 3 * 4 + 4096);
}

boost::asio::awaitable<ApiReply> Router::handle(const ApiRequest& request) {
    if (request.path == "/metrics" && request.method == Method::get) {
        ApiReply reply;
        reply.contentType = "text/plain; version=0.0.4; charset=utf-8";
        reply.body = std::make_shared<const std::string>(m_metrics.prometheusText());
        co_return reply;
    }
    ApiReply reply;
    if (request.path == "/api/sms/send" && request.method == Method::post) {
        // SMS sending is awaited on SmsDispatch here instead of being offloaded with the other
        // routes.
        reply = co_await m_sms.handle(request);
    } else {
        // Captures `request` by reference, which holds only because the coroutine waits for the
        // work to finish before returning.
        auto work = [this, &request] { return routeGuarded(request); };
        reply = co_await offload(m_workers, work);
    }
    m_metrics.count(reply.status);
    co_return reply;
}

ApiReply Router::routeGuarded(const ApiRequest& request) const {
    try {
        // Only std::exception is caught. The path and message go to stderr, while the client sees
        // a generic internal error.
        return route(request);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "wagetick-service: %s failed: %s\n", request.path.c_str(), error.what());
        return errorReply({ApiCode::internal, "服务器内部错误，请稍后重试"});
    }
}

ApiReply Router::route(const ApiRequest& request) const {
    auto& context = m_context;
    const auto& path = request.path;
    const auto method = request.method;
    const auto& r = request;

    if (path == "/healthz") {
        if (method != Method::get && method != Method::head) return methodNotAllowed();
        // The health check writes a row, so a full disk fails it too. The database's own message
        // goes only to the log, and the reply names just the error code.
        if (auto written = context.repository.checkHealth(context.now()); !written) {
            std::fprintf(stderr, "wagetick-service: health check failed: %s\n",
                         written.error().message.c_str());
            return errorReply(
                {ApiCode::unavailable,
                 "健康检查失败：数据库无法写入（" + std::string(errorCodeName(written.error().code)) + "）"});
        }
        return okReply(Json::object({{"status", "ok"}}));
    }
    // handle already takes POST here, so only other methods reach this point.
    if (path == "/api/sms/send") return methodNotAllowed();
    if (path == "/api/login/sms")
        return method == Method::post ? toReply(loginSms(context, r)) : methodNotAllowed();
    if (path == "/api/me") {
        if (method != Method::get) return methodNotAllowed();
        return signedIn(context, r, [&](std::int64_t id) { return getMe(context, id); });
    }
    if (path == "/api/sessions/revoke") {
        if (method != Method::post) return methodNotAllowed();
        return signedIn(context, r, [&](std::int64_t id) { return revokeSessions(context, r, id); });
    }
    if (path == "/api/account/delete") {
        if (method != Method::post) return methodNotAllowed();
        return signedIn(context, r, [&](std::int64_t id) { return deleteAccount(context, r, id); });
    }
    if (path == "/api/account/export") {
        if (method != Method::get) return methodNotAllowed();
        return signedIn(context, r, [&](std::int64_t id) { return exportAccount(context, id); });
    }
    if (path == "/api/settings") {
        if (method == Method::get)
            return signedIn(context, r, [&](std::int64_t id) { return getSettings(context, id); });
        if (method == Method::put)
            return signedIn(context, r, [&](std::int64_t id) { return putSettings(context, r, id); });
        return methodNotAllowed();
    }
    if (path == "/api/work-log") {
        if (method != Method::get) return methodNotAllowed();
        return signedIn(context, r, [&](std::int64_t id) { return getWorkLog(context, r, id); });
    }
    // The exact "/api/work-log" is tested first, so the bare path is never read as a date. The
    // segment is passed on unchecked.
    if (auto date = segmentAfter(path, "/api/work-log/")) {
        if (method != Method::put) return methodNotAllowed();
        return signedIn(context, r, [&](std::int64_t id) { return putWorkDay(context, r, id, *date); });
    }
    if (path == "/api/wishes") {
        if (method == Method::get)
            return signedIn(context, r, [&](std::int64_t id) { return listWishes(context, id); });
        if (method == Method::post)
            return signedIn(context, r, [&](std::int64_t id) { return createWish(context, r, id); });
        return methodNotAllowed();
    }
    // The id stays a string here, and the handlers receive it as the raw path segment.
    if (auto wishId = segmentAfter(path, "/api/wishes/")) {
        if (method == Method::put)
            return signedIn(context, r, [&](std::int64_t id) { return updateWish(context, r, id, *wishId); });
        if (method == Method::delete_)
            return signedIn(context, r, [&](std::int64_t id) { return removeWish(context, id, *wishId); });
        return methodNotAllowed();
    }
    if (path == "/api/profile") {
        if (method != Method::put) return methodNotAllowed();
        return signedIn(context, r, [&](std::int64_t id) { return putProfile(context, r, id); });
    }
    if (path == avatarUploadPath) {
        if (method != Method::post) return methodNotAllowed();
        return signedIn(context, r, [&](std::int64_t id) { return uploadAvatar(context, r, id); });
    }
    // Avatars are served without signedIn, so anyone holding the key can load the image.
    if (auto key = segmentAfter(path, "/avatars/")) {
        if (method != Method::get) return methodNotAllowed();
        return serveAvatar(context, *key);
    }
    return errorReply({ApiCode::notFound, "接口不存在"});
}

} // namespace wt::service
