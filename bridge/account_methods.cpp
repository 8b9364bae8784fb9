/*
 * Exposes the account and sync features to the page as named RPC methods on a dispatcher, and
 * pushes their changes back out. Each handler reads its few parameters with ParamsReader, forwards
 * them to Session, CloudSync or the export code, and turns the outcome into Json. Synchronous
 * handlers answer at once, while coroutine handlers await the network. pushAccountChanges works
 * the other way: it subscribes to the session and sync observables and forwards every value to the
 * push sink under a fixed name.
 */
#include "bridge/account_methods.hpp"

#include "account/data_export.hpp"
#include "account/legal_texts.hpp"
#include "bridge/params_reader.hpp"

#include <memory>

namespace wt {

namespace asio = boost::asio;

namespace {

Json textList(const std::vector<std::string>& texts) {
    Json list = Json::array();
    for (const auto& text : texts) list.push_back(text);
    return list;
}

// Failures are shown to the user as a message and answered with null rather than an RPC error, so
// the page needs no error path. Any save outcome other than saved or cancelled is answered as
// "download".
asio::awaitable<RpcResult> exportAllData(LocalStore& store, ServiceClient& client, NativeServices& services) {
    auto text = co_await buildExportText(store, client);
    if (!text) {
        services.message(text.error().message);
        co_return Json(nullptr);
    }
    SaveFileRequest request{"导出账号与本机数据", "Wagetick-data.json", "JSON 数据", "json",
                            std::move(*text)};
    auto saved = co_await services.saveTextFile(std::move(request));
    if (!saved) {
        services.message("导出失败，请稍后重试");
        co_return Json(nullptr);
    }
    // Only a real save gets a confirmation message; a cancelled dialog stays silent.
    if (*saved == SaveOutcome::saved) services.message("数据已保存到所选文件");
    co_return Json(*saved == SaveOutcome::saved       ? "saved"
                   : *saved == SaveOutcome::cancelled ? "cancelled"
                                                      : "download");
}

} // namespace

// Every service is captured by reference in the handlers, so each one must outlive the
// dispatcher's use of them.
void addAccountMethods(Dispatcher& dispatcher, Session& session, CloudSync& sync, ServiceClient& client,
                       LocalStore& store, NativeServices& services) {
    dispatcher.addSync("account.state",
                       [&session](const Json&) -> RpcResult { return toJson(session.view().get()); });
    dispatcher.add("account.check", [&session](const Json&) -> asio::awaitable<RpcResult> {
        co_await session.checkSession();
        co_return Json(nullptr);
    });
    dispatcher.addSync("account.openSignIn", [&session](const Json&) -> RpcResult {
        session.openSignIn();
        return Json(nullptr);
    });
    dispatcher.addSync("account.closeSignIn",
                       [&session](const Json&) -> RpcResult { return Json(session.closeSignIn()); });
    dispatcher.add("account.requestCode", [&session](const Json& params) -> asio::awaitable<RpcResult> {
        std::string phone = ParamsReader(params).optionalText("phone");
        // The code the session returns goes back to the page as debugCode.
        const std::string code = co_await session.sendLoginCode(std::move(phone));
        co_return Json{{"debugCode", code}};
    });
    dispatcher.add("account.signIn", [&session](const Json& params) -> asio::awaitable<RpcResult> {
        const ParamsReader reader(params);
        std::string phone = reader.optionalText("phone");
        std::string code = reader.optionalText("code");
        co_return Json(co_await session.submitLogin(std::move(phone), std::move(code)));
    });
    dispatcher.addSync("account.signOut", [&session](const Json&) -> RpcResult {
        auto done = session.signOutLocal();
        // A failed local sign-out reaches the page as the RPC's error, unlike most handlers here,
        // which answer null.
        if (!done) return Unexpected{std::move(done).error()};
        return Json(nullptr);
    });
    dispatcher.add("account.signOutAll", [&session](const Json&) -> asio::awaitable<RpcResult> {
        co_await session.signOutAllDevices();
        co_return Json(nullptr);
    });
    dispatcher.add("account.requestDeleteCode", [&session](const Json&) -> asio::awaitable<RpcResult> {
        co_return Json(co_await session.requestDeleteCode());
    });
    dispatcher.add("account.delete", [&session](const Json& params) -> asio::awaitable<RpcResult> {
        std::string code = ParamsReader(params).optionalText("code");
        const auto outcome = co_await session.confirmDeleteAccount(std::move(code));
        Json answer = Json::object();
        answer["deleted"] = outcome.deleted;
        // The answer carries status alongside deleted, so the page can show why a deletion did not
        // happen.
        answer["status"] = outcome.status;
        co_return answer;
    });
    dispatcher.add("account.avatarFailed", [&session](const Json& params) -> asio::awaitable<RpcResult> {
        std::string url = ParamsReader(params).optionalText("url");
        co_await session.avatarFailed(std::move(url));
        co_return Json(nullptr);
    });
    // The flag lives behind a shared_ptr so every copy of the handler sees the same value. An
    // export requested while another is still awaiting its file answers null at once, so only one
    // save dialog is open at a time.
    auto exporting = std::make_shared<bool>(false);
    dispatcher.add("account.export",
                   [&store, &client, &services, exporting](const Json&) -> asio::awaitable<RpcResult> {
                       if (*exporting) co_return Json(nullptr);
                       *exporting = true;
                       RpcResult result = co_await exportAllData(store, client, services);
                       *exporting = false;
                       co_return result;
                   });
    dispatcher.addSync("account.legalTexts", [](const Json&) -> RpcResult {
        Json texts = Json::object();
        texts["privacyNotice"] = textList(privacyNotice());
        texts["userAgreement"] = textList(userAgreement());
        return texts;
    });
    dispatcher.addSync("sync.status",
                       [&sync](const Json&) -> RpcResult { return Json(sync.syncStatus().get()); });
    dispatcher.addSync("sync.flush", [&sync](const Json&) -> RpcResult {
        sync.requestFlush();
        return Json(nullptr);
    });
}

// Each subscription calls its subscriber immediately, so the current account view, sync status and
// wish-sync version are pushed as soon as this runs. Pushes stop when the returned subscriptions
// are destroyed, so the caller must keep them.
std::vector<Subscription> pushAccountChanges(Session& session, CloudSync& sync, PushSink& pushes) {
    std::vector<Subscription> subscriptions;
    subscriptions.push_back(session.view().subscribe(
        [&pushes](const AccountView& view) { pushes.push("account", toJson(view)); }));
    subscriptions.push_back(sync.syncStatus().subscribe(
        [&pushes](const std::string& text) { pushes.push("syncStatus", Json(text)); }));
    subscriptions.push_back(sync.wishSyncVersion().subscribe(
        [&pushes](double version) { pushes.push("wishSyncVersion", Json(version)); }));
    return subscriptions;
}

} // namespace wt
