/*
 * Declares the PostgreSQL implementation of Repository. Each public override is one storage
 * operation, run through withConnection or inTransaction on a connection borrowed from the pool in
 * m_pool. The constructor is private, so code outside the class gets an instance only from open,
 * whose Result carries a failed connect or schema update as an error instead of a half-built
 * object.
 */
#pragma once
// The repository on PostgreSQL through libpq, with a pool of connections shared by the worker threads.
// Several service instances may use one database at once.

#include "service/pg_connection.hpp"
#include "service/repository.hpp"

#include <cstddef>
#include <memory>
#include <string>

namespace wt::service {

// Only declared here. m_pool holds it through unique_ptr, so this header never needs the pool's
// full definition.
template <typename Connection> class ConnectionPool;

class PostgresRepository final : public Repository {
  public:
    // Connects with a libpq connection string or URI and brings the schema up to date.
    static Result<std::unique_ptr<PostgresRepository>> open(std::string conninfo, std::size_t connections,
                                                            PgTimeouts timeouts);
    // Declared here and defined out of line because destroying a unique_ptr to ConnectionPool
    // needs the complete type. An implicit inline destructor in this header would not compile.
    ~PostgresRepository() override;

    Result<Ok> checkHealth(std::int64_t now) override;
    Result<Account> findOrCreateAccount(const std::string& phone, std::int64_t now) override;
    Result<std::optional<Account>> accountById(std::int64_t id) override;
    Result<Ok> setNickname(std::int64_t accountId, const std::string& nickname) override;
    Result<Ok> deleteAccount(std::int64_t accountId) override;
    Result<Ok> addSession(std::int64_t accountId, const std::string& tokenHash, std::int64_t now) override;
    Result<std::optional<std::int64_t>> accountOfSession(const std::string& tokenHash) override;
    Result<std::vector<SessionRecord>> sessions(std::int64_t accountId) override;
    Result<Ok> revokeSessions(std::int64_t accountId) override;
    Result<std::optional<std::int64_t>> addCode(const SmsCodeRecord& code, std::int64_t since,
                                                std::int64_t pruneBefore, const SmsRefusal& refuses) override;
    Result<Ok> removeCode(std::int64_t codeId) override;
    Result<std::optional<StoredCode>> latestCode(const std::string& phone,
                                                 const std::string& purpose) override;
    Result<int> addCodeAttempt(std::int64_t codeId) override;
    Result<bool> consumeCode(std::int64_t codeId) override;
    Result<std::optional<SettingsRecord>> settings(std::int64_t accountId) override;
    Result<WriteOutcome<SettingsRecord>> writeSettings(std::int64_t accountId, const SettingsRecord& incoming,
                                                       std::optional<double> baseRevision) override;
    Result<std::vector<WorkDayRecord>> workDays(std::int64_t accountId, const std::string& fromDate,
                                                const std::string& toDate) override;
    Result<std::vector<WorkDayRecord>> allWorkDays(std::int64_t accountId) override;
    Result<WriteOutcome<WorkDayRecord>> writeWorkDay(std::int64_t accountId, const WorkDayRecord& incoming,
                                                     std::optional<double> baseRevision) override;
    Result<std::vector<WishRecord>> wishes(std::int64_t accountId) override;
    Result<WishRecord> addWish(std::int64_t accountId, const WishRecord& wish) override;
    Result<std::optional<std::int64_t>> wishIdOfClientId(std::int64_t accountId,
                                                         const std::string& clientId) override;
    Result<std::optional<WishRecord>> updateWish(std::int64_t accountId, std::int64_t wishId,
                                                 const WishPatch& patch) override;
    Result<bool> removeWish(std::int64_t accountId, std::int64_t wishId) override;
    Result<Ok> setAvatar(std::int64_t accountId, const std::string& key, const AvatarRecord& avatar) override;
    Result<std::optional<AvatarRecord>> avatarByKey(const std::string& key) override;

  private:
    // Takes the same arguments as open and is reachable only through it. Schema work and error
    // reporting belong to open, which can answer an Error where a constructor could not.
    PostgresRepository(std::string conninfo, std::size_t connections, PgTimeouts timeouts);
    // Runs `work` (answering a Result) on a pooled connection; a connection found broken is dropped.
    template <typename F> auto withConnection(F&& work) -> decltype(work(std::declval<PgConnection&>()));
    // Runs `work` inside one transaction, again from the start when it lost to a concurrent one.
    template <typename F> auto inTransaction(F&& work) -> decltype(work(std::declval<PgConnection&>()));

    // The libpq connection string exactly as open received it.
    std::string m_conninfo;
    // Owned by the repository and torn down with it. All worker threads borrow their connections
    // from this one pool.
    std::unique_ptr<ConnectionPool<PgConnection>> m_pool;
};

} // namespace wt::service
