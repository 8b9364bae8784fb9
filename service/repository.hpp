#pragma once
// The narrow storage interface of the service. Every row is reached through an account id that
// the caller took from a verified session. Implementations are safe to call from any thread at
// once; each call is its own transaction. Failures of the database answer an Error with the
// canonical code of its cause (unavailable for a database that is away, resourceExhausted for a
// full disk, ...) and the database's words for the operator.

#include "base/json.hpp"
#include "base/result.hpp"
#include "service/write_rule.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace wt::service {

struct Account {
    std::int64_t id = 0;
    std::string phone;
    std::string nickname;
    std::string avatarKey; // empty without an avatar
    std::int64_t createdAt = 0;
};

struct SmsCodeRecord {
    std::string phone;
    std::string purpose;
    std::string codeHash;
    std::string salt;
    std::string clientAddress;
    std::int64_t createdAt = 0;
    std::int64_t expiresAt = 0;
};

struct StoredCode {
    std::int64_t id = 0;
    std::string codeHash;
    std::string salt;
    int attempts = 0;
    std::int64_t expiresAt = 0;
};

// What the sending limits look at.
struct SmsHistory {
    std::optional<std::int64_t> lastSentToPhone;
    int sentToPhoneSince = 0;
    int sentFromAddressSince = 0;
};

struct SettingsRecord {
    Json data;
    VersionStamp stamp;
};

struct WorkDayRecord {
    std::string date;
    double minutes = 0;
    Json billing; // null when the write carried none
    VersionStamp stamp;
};

struct WishRecord {
    std::int64_t id = 0;
    std::string clientId; // empty when created without one
    std::string name;
    double price = 0;
    bool done = false;
};

struct WishPatch {
    std::optional<std::string> name;
    std::optional<double> price;
    std::optional<bool> done;
};

struct AvatarRecord {
    std::string contentType;
    std::string bytes;
};

struct SessionRecord {
    std::int64_t createdAt = 0;
};

class Repository {
  public:
    virtual ~Repository() = default;

    // Writes one row (the time of the check): fails when the database cannot be reached or cannot
    // write, a full disk included.
    virtual Result<Ok> checkHealth(std::int64_t now) = 0;

    virtual Result<Account> findOrCreateAccount(const std::string& phone, std::int64_t now) = 0;
    virtual Result<std::optional<Account>> accountById(std::int64_t id) = 0;
    virtual Result<Ok> setNickname(std::int64_t accountId, const std::string& nickname) = 0;
    // Removes the account with every row that belongs to it and its sessions, and uses up its phone's
    // codes; the codes themselves stay until they age out, since the sending limits count them.
    virtual Result<Ok> deleteAccount(std::int64_t accountId) = 0;

    virtual Result<Ok> addSession(std::int64_t accountId, const std::string& tokenHash, std::int64_t now) = 0;
    virtual Result<std::optional<std::int64_t>> accountOfSession(const std::string& tokenHash) = 0;
    virtual Result<std::vector<SessionRecord>> sessions(std::int64_t accountId) = 0;
    virtual Result<Ok> revokeSessions(std::int64_t accountId) = 0;

    // Shows `refuses` the codes sent to the code's phone and from its client address since `since`
    // and stores the code unless it answers true; judging and storing hold one lock, so parallel
    // requests cannot slip past the sending limits. Drops codes created before `pruneBefore`.
    // Answers the new code's id, or none when refused.
    using SmsRefusal = std::function<bool(const SmsHistory&)>;
    virtual Result<std::optional<std::int64_t>> addCode(const SmsCodeRecord& code, std::int64_t since,
                                                        std::int64_t pruneBefore,
                                                        const SmsRefusal& refuses) = 0;
    virtual Result<Ok> removeCode(std::int64_t codeId) = 0;
    // The newest code of the phone for the purpose, whatever its age or attempts; none when that one
    // is used, since a newer code retires every older one.
    virtual Result<std::optional<StoredCode>> latestCode(const std::string& phone,
                                                         const std::string& purpose) = 0;
    // Counts one wrong try and answers the number of tries now recorded.
    virtual Result<int> addCodeAttempt(std::int64_t codeId) = 0;
    // Marks the code used; false when another request used it first.
    virtual Result<bool> consumeCode(std::int64_t codeId) = 0;

    virtual Result<std::optional<SettingsRecord>> settings(std::int64_t accountId) = 0;
    virtual Result<WriteOutcome<SettingsRecord>> writeSettings(std::int64_t accountId,
                                                               const SettingsRecord& incoming,
                                                               std::optional<double> baseRevision) = 0;

    virtual Result<std::vector<WorkDayRecord>> workDays(std::int64_t accountId, const std::string& fromDate,
                                                        const std::string& toDate) = 0;
    virtual Result<std::vector<WorkDayRecord>> allWorkDays(std::int64_t accountId) = 0;
    virtual Result<WriteOutcome<WorkDayRecord>> writeWorkDay(std::int64_t accountId,
                                                             const WorkDayRecord& incoming,
                                                             std::optional<double> baseRevision) = 0;

    virtual Result<std::vector<WishRecord>> wishes(std::int64_t accountId) = 0;
    // Creates the wish, or answers the one created earlier with the same client id.
    virtual Result<WishRecord> addWish(std::int64_t accountId, const WishRecord& wish) = 0;
    virtual Result<std::optional<std::int64_t>> wishIdOfClientId(std::int64_t accountId,
                                                                 const std::string& clientId) = 0;
    virtual Result<std::optional<WishRecord>> updateWish(std::int64_t accountId, std::int64_t wishId,
                                                         const WishPatch& patch) = 0;
    virtual Result<bool> removeWish(std::int64_t accountId, std::int64_t wishId) = 0;

    // Replaces the account's avatar; the old key stops resolving.
    virtual Result<Ok> setAvatar(std::int64_t accountId, const std::string& key,
                                 const AvatarRecord& avatar) = 0;
    virtual Result<std::optional<AvatarRecord>> avatarByKey(const std::string& key) = 0;
};

} // namespace wt::service
