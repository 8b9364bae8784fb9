#pragma once
// The repository on PostgreSQL through libpq, with a pool of connections shared by the worker threads. Several
// service instances may use one database at once.

#include "service/repository.hpp"

#include <cstddef>
#include <memory>
#include <string>

namespace wt::service {

class PgConnection;
template <typename Connection> class ConnectionPool;

class PostgresRepository final : public Repository {
  public:
    // Connects with a libpq connection string or URI and brings the schema up to date.
    PostgresRepository(std::string conninfo, std::size_t connections);
    ~PostgresRepository() override;

    void ping() override;
    Account findOrCreateAccount(const std::string& phone, std::int64_t now) override;
    std::optional<Account> accountById(std::int64_t id) override;
    void setNickname(std::int64_t accountId, const std::string& nickname) override;
    void deleteAccount(std::int64_t accountId) override;
    void addSession(std::int64_t accountId, const std::string& tokenHash, std::int64_t now) override;
    std::optional<std::int64_t> accountOfSession(const std::string& tokenHash) override;
    std::vector<SessionRecord> sessions(std::int64_t accountId) override;
    void revokeSessions(std::int64_t accountId) override;
    ServiceResult<std::int64_t> addCode(const SmsCodeRecord& code, std::int64_t since, std::int64_t pruneBefore,
                                        const SmsRefusal& refusal) override;
    void removeCode(std::int64_t codeId) override;
    std::optional<StoredCode> latestCode(const std::string& phone, const std::string& purpose) override;
    int addCodeAttempt(std::int64_t codeId) override;
    bool consumeCode(std::int64_t codeId) override;
    std::optional<SettingsRecord> settings(std::int64_t accountId) override;
    WriteOutcome<SettingsRecord> writeSettings(std::int64_t accountId, const SettingsRecord& incoming,
                                               std::optional<double> baseRevision) override;
    std::vector<WorkDayRecord> workDays(std::int64_t accountId, const std::string& fromDate,
                                        const std::string& toDate) override;
    std::vector<WorkDayRecord> allWorkDays(std::int64_t accountId) override;
    WriteOutcome<WorkDayRecord> writeWorkDay(std::int64_t accountId, const WorkDayRecord& incoming,
                                             std::optional<double> baseRevision) override;
    std::vector<WishRecord> wishes(std::int64_t accountId) override;
    WishRecord addWish(std::int64_t accountId, const WishRecord& wish) override;
    std::optional<std::int64_t> wishIdOfClientId(std::int64_t accountId, const std::string& clientId) override;
    std::optional<WishRecord> updateWish(std::int64_t accountId, std::int64_t wishId, const WishPatch& patch) override;
    bool removeWish(std::int64_t accountId, std::int64_t wishId) override;
    void setAvatar(std::int64_t accountId, const std::string& key, const AvatarRecord& avatar) override;
    std::optional<AvatarRecord> avatarByKey(const std::string& key) override;

  private:
    template <typename F> auto withConnection(F&& work);
    template <typename F> auto inTransaction(F&& work);

    std::string m_conninfo;
    std::unique_ptr<ConnectionPool<PgConnection>> m_pool;
};

} // namespace wt::service
