#include "bridge/app_methods.hpp"

#include "wagetick/build_info.hpp"

#include <string_view>

namespace wt {

namespace asio = boost::asio;

namespace {

std::string textMember(const Json& params, std::string_view name) {
    auto it = params.find(name);
    if (it == params.end() || it->is_null()) return {};
    return it->is_string() ? it->get<std::string>() : toJsonText(*it);
}

std::string_view keyOf(SaveOutcome outcome) {
    switch (outcome) {
    case SaveOutcome::saved:
        return "saved";
    case SaveOutcome::cancelled:
        return "cancelled";
    case SaveOutcome::download:
        return "download";
    }
    return "cancelled";
}

} // namespace

void addAppMethods(Dispatcher& dispatcher, NativeServices& services) {
    dispatcher.addSync("app.version", [](const Json&) -> RpcResult { return Json(std::string(buildInfo::version)); });

    dispatcher.addSync("dialog.message", [&services](const Json& params) -> RpcResult {
        services.message(textMember(params, "text"));
        return Json(nullptr);
    });

    dispatcher.add("dialog.confirm", [&services](const Json& params) -> asio::awaitable<RpcResult> {
        co_return Json(co_await services.confirm(textMember(params, "text")));
    });

    dispatcher.add("dialog.saveText", [&services](const Json& params) -> asio::awaitable<RpcResult> {
        if (!params.is_object() || !params.contains("text") || !params["text"].is_string()) {
            co_return rpcFailure(RpcCode::invalidParams, "text must be a string");
        }
        SaveFileRequest request{textMember(params, "title"), textMember(params, "defaultName"),
                                textMember(params, "filterName"), textMember(params, "extension"),
                                params["text"].get<std::string>()};
        auto outcome = co_await services.saveTextFile(std::move(request));
        if (!outcome) co_return rpcFailure(RpcCode::refused, outcome.error().message);
        co_return Json(std::string(keyOf(*outcome)));
    });
}

} // namespace wt
