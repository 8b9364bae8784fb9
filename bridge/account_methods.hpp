#pragma once
// The account: sign-in, sign-outs, deletion, export, the legal texts and the sync status.
//
// account.state {} -> AccountView {authState, userLabel, avatarUrl, authTip, loginError, loginStep,
//   loginSending, loginCountdown, loggingIn}
// account.check {} -> null (the sign-in check; joins one under way)
// account.openSignIn {} -> null; account.closeSignIn {} -> boolean (false while a request runs)
// account.requestCode {phone} -> {debugCode} (empty unless the service's console sender is used)
// account.signIn {phone, code} -> boolean
// account.signOut {} -> null; account.signOutAll {} -> null (asks first)
// account.requestDeleteCode {} -> status text; account.delete {code} -> {deleted, status}
// account.export {} -> "saved" | "cancelled" | "download" | null (refused or failed; the message is shown)
// account.avatarFailed {url} -> null (the bar's picture failed to load)
// account.legalTexts {} -> {privacyNotice: [text], userAgreement: [text]}
// sync.status {} -> text; sync.flush {} -> null (the network came back)
// Pushes: account (AccountView), syncStatus (text), wishSyncVersion (number).

#include "account/cloud_sync.hpp"
#include "account/session.hpp"
#include "base/observable.hpp"
#include "bridge/dispatcher.hpp"
#include "bridge/native_services.hpp"
#include "bridge/push_sink.hpp"

#include <vector>

namespace wt {

class LocalStore;

// Everything given must outlive the calls.
void addAccountMethods(Dispatcher& dispatcher, Session& session, CloudSync& sync, ServiceClient& client,
                       LocalStore& store, NativeServices& services);

std::vector<Subscription> pushAccountChanges(Session& session, CloudSync& sync, PushSink& pushes);

} // namespace wt
