#pragma once
// The repository on one SQLite file, shared by the worker threads through a pool of connections.

#include "service/repository.hpp"

#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

namespace wt::sql {
class Database;
}

namespace wt::service {

template <typename Connection> class ConnectionPool;

class SqliteRepository final : public Repository {
  public:
    // Opens the file (creating it and its tables when missing) and brings the schema up to date.
    // Every wait (for the write turn, a connection, another process's lock) and every statement's
    // work is bounded by `timeout`.
    static Result<std::unique_ptr<SqliteRepository>> open(std::string path, std::size_t connections,
                                                          std::chrono::milliseconds timeout);
    ~SqliteRepository() override;

    const std::string& path() const { return m_path; }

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
    SqliteRepository(std::string path, std::size_t connections, std::chrono::milliseconds timeout);

    // One writer at a time inside the process: waiting here is a queue, where SQLite's busy handler
    // would sleep and retry, which stretches the slowest writes to hundreds of milliseconds.
    Result<std::unique_lock<std::timed_mutex>> writing();

    std::string m_path;
    std::chrono::milliseconds m_timeout;
    std::timed_mutex m_writeMutex;
    std::unique_ptr<ConnectionPool<sql::Database>> m_pool;
};

} // namespace wt::service
