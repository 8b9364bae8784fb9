#pragma once
// The narrow storage interface of the service. Every row is reached through an account id that
// the caller took from a verified session. Implementations are safe to call from any thread at
// once; each call is its own transaction. Failures of the database raise StorageError.

#include "base/json.hpp"
#include "service/service_error.hpp"
#include "service/write_rule.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace wt::service {

struct StorageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Account {
    std::int64_t id = 0;
    std::string phone;
    std::string nickname;
    std::string avatarKey;  // empty without an avatar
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
    Json billing;  // null when the write carried none
    VersionStamp stamp;
};

struct WishRecord {
    std::int64_t id = 0;
    std::string clientId;  // empty when created without one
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

    // Fails when the database cannot be reached.
    virtual void ping() = 0;

    virtual Account findOrCreateAccount(const std::string& phone, std::int64_t now) = 0;
    virtual std::optional<Account> accountById(std::int64_t id) = 0;
    virtual void setNickname(std::int64_t accountId, const std::string& nickname) = 0;
    // Removes the account with every row that belongs to it and its sessions, and uses up its phone's
    // codes; the codes themselves stay until they age out, since the sending limits count them.
    virtual void deleteAccount(std::int64_t accountId) = 0;

    virtual void addSession(std::int64_t accountId, const std::string& tokenHash, std::int64_t now) = 0;
    virtual std::optional<std::int64_t> accountOfSession(const std::string& tokenHash) = 0;
    virtual std::vector<SessionRecord> sessions(std::int64_t accountId) = 0;
    virtual void revokeSessions(std::int64_t accountId) = 0;

    // Shows `refusal` the codes sent to the code's phone and from its client address since `since`
    // and stores the code unless it refuses; judging and storing hold one lock, so parallel requests
    // cannot slip past the sending limits. Drops codes created before `pruneBefore`. Answers the new
    // code's id, or the refusal.
    using SmsRefusal = std::function<std::optional<ServiceError>(const SmsHistory&)>;
    virtual ServiceResult<std::int64_t> addCode(const SmsCodeRecord& code, std::int64_t since,
                                                std::int64_t pruneBefore, const SmsRefusal& refusal) = 0;
    virtual void removeCode(std::int64_t codeId) = 0;
    // The newest unused code of the phone for the purpose, whatever its age or attempts.
    virtual std::optional<StoredCode> latestCode(const std::string& phone, const std::string& purpose) = 0;
    // Counts one wrong try and answers the number of tries now recorded.
    virtual int addCodeAttempt(std::int64_t codeId) = 0;
    // Marks the code used; false when another request used it first.
    virtual bool consumeCode(std::int64_t codeId) = 0;

    virtual std::optional<SettingsRecord> settings(std::int64_t accountId) = 0;
    virtual WriteOutcome<SettingsRecord> writeSettings(std::int64_t accountId, const SettingsRecord& incoming,
                                                       std::optional<double> baseRevision) = 0;

    virtual std::vector<WorkDayRecord> workDays(std::int64_t accountId, const std::string& fromDate,
                                                const std::string& toDate) = 0;
    virtual std::vector<WorkDayRecord> allWorkDays(std::int64_t accountId) = 0;
    virtual WriteOutcome<WorkDayRecord> writeWorkDay(std::int64_t accountId, const WorkDayRecord& incoming,
                                                     std::optional<double> baseRevision) = 0;

    virtual std::vector<WishRecord> wishes(std::int64_t accountId) = 0;
    // Creates the wish, or answers the one created earlier with the same client id.
    virtual WishRecord addWish(std::int64_t accountId, const WishRecord& wish) = 0;
    virtual std::optional<std::int64_t> wishIdOfClientId(std::int64_t accountId, const std::string& clientId) = 0;
    virtual std::optional<WishRecord> updateWish(std::int64_t accountId, std::int64_t wishId,
                                                 const WishPatch& patch) = 0;
    virtual bool removeWish(std::int64_t accountId, std::int64_t wishId) = 0;

    // Replaces the account's avatar; the old key stops resolving.
    virtual void setAvatar(std::int64_t accountId, const std::string& key, const AvatarRecord& avatar) = 0;
    virtual std::optional<AvatarRecord> avatarByKey(const std::string& key) = 0;
};

} // namespace wt::service
