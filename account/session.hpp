#pragma once
// The sign-in state the account bar, the sign-in sheet and the settings page show, and the
// operations behind them: the start-up check (single-flight), the code request with its 60 s
// countdown, login, local sign-out, sign-out of all devices and account deletion. Each drives the
// owner switch of the local records and has AppState publish what changed. The sheet's open flag
// and its typed fields are view state and stay in the interface. Core thread only.

#include "account/avatar_refresher.hpp"
#include "account/cloud_sync.hpp"
#include "account/owned_tasks.hpp"
#include "account/service_client.hpp"
#include "base/observable.hpp"
#include "base/result.hpp"
#include "base/single_flight.hpp"

#include <functional>
#include <string>

namespace wt {

class AppState;
class LocalStore;

enum class AuthState { checking, signedOut, signedIn };
enum class LoginStep { phone, code };

struct AccountView {
    AuthState authState = AuthState::checking;
    std::string userLabel;
    std::string avatarUrl;
    std::string authTip;
    std::string loginError;
    LoginStep loginStep = LoginStep::phone;
    bool loginSending = false;
    int loginCountdown = 0;
    bool loggingIn = false;
};

Json toJson(const AccountView& view);

// The native OK/Cancel confirmation and message box, as the host offers them.
struct SessionPrompts {
    std::function<boost::asio::awaitable<bool>(std::string)> confirm;
    std::function<void(std::string)> message;
};

bool isPhoneNumber(std::string_view text);
bool isSixDigitCode(std::string_view text);
std::string trimmed(std::string_view text);

class Session {
  public:
    Session(boost::asio::any_io_executor executor, LocalStore& store, const Clock& clock,
            ServiceClient& client, CloudSync& sync, AppState& state, SessionPrompts prompts);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Observable<AccountView>& view() { return m_view; }

    // Joins a check already under way.
    boost::asio::awaitable<void> checkSession();
    void openSignIn();
    // False (and nothing changes) while a code request or a login is under way.
    bool closeSignIn();
    // Answers the code the service sent back for development (`debugCode`), or empty.
    boost::asio::awaitable<std::string> sendLoginCode(std::string phone);
    // True when the login succeeded and the check that follows it ran.
    boost::asio::awaitable<bool> submitLogin(std::string phone, std::string code);
    Result<Ok> signOutLocal();
    boost::asio::awaitable<void> signOutAllDevices();
    // The deletion card's status text afterwards.
    boost::asio::awaitable<std::string> requestDeleteCode();
    struct DeleteOutcome {
        bool deleted = false;
        std::string status;
    };
    boost::asio::awaitable<DeleteOutcome> confirmDeleteAccount(std::string code);
    // The account bar's avatar picture at `url` failed to load.
    boost::asio::awaitable<void> avatarFailed(std::string url) {
        return m_avatar.refreshAvatarUrl(std::move(url));
    }

  private:
    void change(const std::function<void(AccountView&)>& edit);
    boost::asio::awaitable<void> runCheck();
    void startCountdown();

    LocalStore& m_store;
    ServiceClient& m_client;
    CloudSync& m_sync;
    AppState& m_state;
    SessionPrompts m_prompts;
    Observable<AccountView> m_view{AccountView{}};
    SingleFlight<void> m_check;
    bool m_deleteBusy = false;
    unsigned m_countdownRun = 0;
    AvatarRefresher m_avatar;
    OwnedTasks m_tasks;
};

} // namespace wt
