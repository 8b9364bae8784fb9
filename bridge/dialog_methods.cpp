/*
 * Exposes the native message, confirm and save-text services as dispatcher calls, reading their
 * parameters with ParamsReader. message answers at once, while confirm and saveText wait on the
 * service.
 */
#include "bridge/dialog_methods.hpp"

#include "bridge/params_reader.hpp"

#include <string_view>

namespace wt {

namespace asio = boost::asio;

namespace {

// Maps a save outcome to its answer text; a value outside the three cases falls back to
// "cancelled".
std::string_view keyOf(SaveOutcome outcome) {
    switch (outcome) {
    case SaveOutcome::saved: return "saved";
    case SaveOutcome::cancelled: return "cancelled";
    case SaveOutcome::download: return "download";
    }
    return "cancelled";
}

} // namespace

void addDialogMethods(Dispatcher& dispatcher, NativeServices& services) {
    dispatcher.addSync("dialog.message", [&services](const Json& params) -> RpcResult {
        // A missing text is not refused; optionalText supplies its value.
        services.message(ParamsReader(params).optionalText("text"));
        return Json(nullptr);
    });

    dispatcher.add("dialog.confirm", [&services](const Json& params) -> asio::awaitable<RpcResult> {
        co_return Json(co_await services.confirm(ParamsReader(params).optionalText("text")));
    });

    dispatcher.add("dialog.saveText", [&services](const Json& params) -> asio::awaitable<RpcResult> {
        const ParamsReader reader(params);
        auto text = reader.text("text");
        // Only text is required; a missing text answers the reader's error before any dialog
        // opens.
        if (!text) co_return Unexpected{std::move(text).error()};
        SaveFileRequest request{reader.optionalText("title"), reader.optionalText("defaultName"),
                                reader.optionalText("filterName"), reader.optionalText("extension"),
                                std::move(*text)};
        auto outcome = co_await services.saveTextFile(std::move(request));
        // A failed save passes the service's error through as the answer.
        if (!outcome) co_return Unexpected{std::move(outcome).error()};
        co_return Json(std::string(keyOf(*outcome)));
    });
}

} // namespace wt
