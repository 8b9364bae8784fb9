/*
 * Drives the account UI state. Every edit goes through change(), which copies the current
 * AccountView, edits the copy and sets it back whole. checkSession runs the check through m_check:
 * it asks the service who is signed in, then merges that account's data through CloudSync. Sign-in
 * takes two steps, sending a code and then submitting it. A one-second countdown task is kept in
 * m_tasks, and m_countdownRun is a generation counter that stops older countdowns. Sign-out,
 * all-device sign-out and account deletion all end in signOutLocal.
 */
#include "account/session.hpp"

#include "store/account_archives.hpp"
#include "store/app_state.hpp"

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <algorithm>

namespace wt {

namespace asio = boost::asio;

namespace {

constexpr const char* offlineTip = "当前无法连接云端，本机数据仍可使用";

bool allDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Numbers are formatted as text, so a numeric id or phone still reads. Anything else gives an
// empty string, and so does a non-object record such as the null data of a failed result.
std::string textOf(const Json& record, const char* name) {
    if (!record.is_object()) return {};
    const auto found = record.find(name);
    if (found == record.end()) return {};
    if (found->is_string()) return found->get<std::string>();
    if (found->is_number()) return formatNumber(found->get<double>());
    return {};
}

// Falls back when there is no error or its message is empty.
std::string messageOr(const ServiceResult& result, const char* fallback) {
    return result.error && !result.error->message.empty() ? result.error->message : fallback;
}

} // namespace

Json toJson(const AccountView& view) {
    Json json = Json::object();
    json["authState"] = view.authState == AuthState::checking    ? "checking"
                        : view.authState == AuthState::signedOut ? "signed-out"
                                                                 : "signed-in";
    json["userLabel"] = view.userLabel;
    json["avatarUrl"] = view.avatarUrl;
    json["authTip"] = view.authTip;
    json["loginError"] = view.loginError;
    json["loginStep"] = view.loginStep == LoginStep::phone ? "phone" : "code";
    json["loginSending"] = view.loginSending;
    json["loginCountdown"] = view.loginCountdown;
    json["loggingIn"] = view.loggingIn;
    return json;
}

std::string trimmed(std::string_view text) {
    const auto space = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return std::string(text);
}

bool isPhoneNumber(std::string_view text) {
    return text.size() == 11 && text.front() == '1' && allDigits(text);
}

bool isSixDigitCode(std::string_view text) { return text.size() == 6 && allDigits(text); }

Session::Session(asio::any_io_executor executor, LocalStore& store, const Clock& clock, ServiceClient& client,
                 CloudSync& sync, AppState& state, SessionPrompts prompts)
    : m_store(store), m_client(client), m_sync(sync), m_state(state), m_prompts(std::move(prompts)),
      m_check(executor),
      m_avatar(AvatarHooks{
          [this] { return m_client.tokens().readToken(); },
          [this] { return m_view.get().avatarUrl; },
          [this](std::string url) { change([&](AccountView& v) { v.avatarUrl = std::move(url); }); },
          [this]() -> asio::awaitable<std::optional<std::string>> {
              // Any failure gives nullopt; a success without avatar_url gives an empty string.
              const ServiceResult me = co_await m_client.me();
              if (!me.ok()) co_return std::nullopt;
              co_return textOf(me.data, "avatar_url");
          },
          [&clock] { return clock.nowMs(); },
      }),
      m_tasks(executor) {}

// m_view only ever receives a whole edited view, never one half changed.
void Session::change(const std::function<void(AccountView&)>& edit) {
    AccountView next = m_view.get();
    edit(next);
    m_view.set(std::move(next));
}

asio::awaitable<void> Session::checkSession() {
    SingleFlight<void>::Task task = [this] { return runCheck(); };
    co_await m_check.run(std::move(task));
}

asio::awaitable<void> Session::runCheck() {
    change([](AccountView& v) { v.authState = AuthState::checking; });
    const auto signedOut = [](AccountView& v) {
        v.authState = AuthState::signedOut;
        v.userLabel.clear();
        v.avatarUrl.clear();
    };
    if (!m_client.tokens().hasToken()) {
        change(signedOut);
        co_return;
    }
    // Set before the me request, so a stored token shows as signed in even while offline.
    change([](AccountView& v) { v.authState = AuthState::signedIn; });
    const ServiceResult me = co_await m_client.me();
    // Only UNAUTHORIZED signs out. Any other failure, NETWORK and STALE_SESSION included, keeps
    // the signed-in state and shows the offline tip.
    if (me.hasCode(serviceCodes.unauthorized)) {
        m_client.tokens().clearToken();
        change(signedOut);
        co_return;
    }
    if (!me.ok()) {
        change([](AccountView& v) { v.authTip = offlineTip; });
        co_return;
    }
    // A success with null data stops here, without touching the label or merging.
    if (me.data.is_null()) co_return;
    const std::string nickname = textOf(me.data, "nickname");
    change([&](AccountView& v) {
        v.userLabel = nickname.empty() ? "已登录" : nickname;
        v.avatarUrl = textOf(me.data, "avatar_url");
    });
    std::string accountId = textOf(me.data, "id");
    // The merge is awaited before the stored work log and params are republished, so AppState
    // receives the merged values.
    co_await m_sync.mergeAccount(std::move(accountId));
    m_state.publishStoredWorkLog();
    m_state.publishStoredParams();
}

void Session::openSignIn() {
    change([](AccountView& v) {
        v.loginStep = LoginStep::phone;
        v.loginError.clear();
        v.loginCountdown = 0;
    });
}

// Refused while a code is sending or a login is in flight. Otherwise bumping m_countdownRun stops
// the running countdown at its next tick.
bool Session::closeSignIn() {
    if (m_view.get().loginSending || m_view.get().loggingIn) return false;
    ++m_countdownRun;
    return true;
}

asio::awaitable<std::string> Session::sendLoginCode(std::string phone) {
    phone = trimmed(phone);
    if (!isPhoneNumber(phone)) {
        change([](AccountView& v) { v.loginError = "请输入正确的手机号"; });
        co_return std::string();
    }
    // Validation comes first, so a bad number shows its error even mid-countdown. A valid send is
    // ignored while another is in flight or the countdown is above zero.
    if (m_view.get().loginSending || m_view.get().loginCountdown > 0) co_return std::string();
    change([](AccountView& v) {
        v.loginSending = true;
        v.loginError.clear();
    });
    std::string purpose = "login";
    const ServiceResult sent = co_await m_client.sendSms(phone, std::move(purpose));
    change([](AccountView& v) { v.loginSending = false; });
    if (!sent.ok()) {
        change([&](AccountView& v) { v.loginError = messageOr(sent, "发送失败"); });
        co_return std::string();
    }
    change([](AccountView& v) {
        v.loginStep = LoginStep::code;
        v.loginCountdown = 60;
    });
    startCountdown();
    // The answer's debugCode when the service sends one, otherwise empty, which every failure path
    // also returns.
    co_return textOf(sent.data, "debugCode");
}

void Session::startCountdown() {
    // Each start takes a new generation. The task quits once m_countdownRun moves on, e.g. after a
    // resend, a close or a successful login.
    const unsigned run = ++m_countdownRun;
    m_tasks.spawn(
        [](Session* self, unsigned mine) -> asio::awaitable<void> {
            asio::steady_timer timer(co_await asio::this_coro::executor);
            while (self->m_countdownRun == mine) {
                timer.expires_after(std::chrono::milliseconds(1000));
                co_await timer.async_wait(asio::use_awaitable);
                if (self->m_countdownRun != mine) co_return;
                // Reads the count from the view each tick: 60 ticks one second apart reach 0 and
                // end the task, and max keeps the shown value from going below zero.
                const int next = self->m_view.get().loginCountdown - 1;
                self->change([next](AccountView& v) { v.loginCountdown = std::max(next, 0); });
                if (next <= 0) co_return;
            }
        }(this, run),
        "the code countdown");
}

asio::awaitable<bool> Session::submitLogin(std::string phone, std::string code) {
    // Unlike sendLoginCode, the busy check comes before validation.
    if (m_view.get().loggingIn) co_return false;
    phone = trimmed(phone);
    code = trimmed(code);
    if (!isPhoneNumber(phone)) {
        change([](AccountView& v) { v.loginError = "请输入正确的手机号"; });
        co_return false;
    }
    if (!isSixDigitCode(code)) {
        change([](AccountView& v) { v.loginError = "请输入 6 位验证码"; });
        co_return false;
    }
    change([](AccountView& v) {
        v.loggingIn = true;
        v.loginError.clear();
    });
    const ServiceResult login = co_await m_client.loginSms(phone, code);
    change([](AccountView& v) { v.loggingIn = false; });
    if (!login.ok()) {
        change([&](AccountView& v) { v.loginError = messageOr(login, "登录失败，请重试"); });
        co_return false;
    }
    const std::string token = textOf(login.data, "token");
    // A success without a string or numeric token is still a failed login, and nothing is stored.
    if (token.empty()) {
        change([](AccountView& v) { v.loginError = "登录失败：服务端未返回登录凭证，请重试"; });
        co_return false;
    }
    m_client.tokens().storeToken(token);
    // Ends the countdown before the session check, which then fetches the profile and merges data
    // under the new token.
    ++m_countdownRun;
    change([](AccountView& v) { v.loginCountdown = 0; });
    co_await checkSession();
    co_return true;
}

// Sync status and token are cleared first, then the owner switches to empty and the stored data is
// republished. The view is signed out even when the switch fails, and that failure is returned.
Result<Ok> Session::signOutLocal() {
    m_sync.clearSyncStatus();
    m_client.tokens().clearToken();
    auto switched = switchOwner(m_store, "");
    m_state.publishStoredWorkLog();
    m_state.publishStoredParams();
    change([](AccountView& v) {
        v.authState = AuthState::signedOut;
        v.userLabel.clear();
        v.avatarUrl.clear();
    });
    return switched;
}

asio::awaitable<void> Session::signOutAllDevices() {
    std::string question = "退出当前账号所有设备？之后需要重新登录。";
    if (!co_await m_prompts.confirm(std::move(question))) co_return;
    const ServiceResult revoked = co_await m_client.revokeSessions();
    if (!revoked.ok()) {
        m_prompts.message(revoked.error->message);
        co_return;
    }
    // Local sign-out runs only after the service revoked the sessions; a refused revoke leaves
    // this device signed in.
    if (auto done = signOutLocal(); !done) m_prompts.message(done.error().message);
}

asio::awaitable<std::string> Session::requestDeleteCode() {
    // m_deleteBusy guards both delete steps; a call while busy returns an empty status.
    if (m_deleteBusy) co_return std::string();
    m_deleteBusy = true;
    std::string status;
    const ServiceResult me = co_await m_client.me();
    // The phone comes from the service's record, not from input. A failed me has null data, so it
    // lands in the first branch.
    const std::string phone = textOf(me.data, "phone");
    if (!me.ok() || phone.empty()) {
        status = messageOr(me, "请先登录");
    } else {
        std::string purpose = "delete";
        const ServiceResult sent = co_await m_client.sendSms(phone, std::move(purpose));
        status = sent.ok() ? "验证码已发送至账号绑定手机" : sent.error->message;
    }
    m_deleteBusy = false;
    co_return status;
}

asio::awaitable<Session::DeleteOutcome> Session::confirmDeleteAccount(std::string code) {
    // Busy and malformed input share one message, so a busy call also shows the six-digit hint.
    if (m_deleteBusy || !isSixDigitCode(code)) co_return DeleteOutcome{false, "请输入6位验证码"};
    std::string question =
        "注销会删除云端账号、工资记录及本机账号副本，无法撤销。请先导出需要的数据。确认注销？";
    // Declining returns a default-constructed outcome.
    if (!co_await m_prompts.confirm(std::move(question))) co_return DeleteOutcome{};
    m_deleteBusy = true;
    // Read before the request, so the purge targets the deleted account even if the owner changes
    // while it is awaited.
    const std::string owner = currentOwner(m_store);
    const ServiceResult deleted = co_await m_client.deleteAccount(code);
    DeleteOutcome outcome;
    if (!deleted.ok()) {
        outcome.status = deleted.error->message;
    } else {
        (void)purgeAccountData(m_store, owner);
        (void)signOutLocal();
        outcome.deleted = true;
    }
    m_deleteBusy = false;
    co_return outcome;
}

} // namespace wt
