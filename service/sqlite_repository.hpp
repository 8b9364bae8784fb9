#pragma once
// The repository on one SQLite file, shared by the worker threads through a pool of connections.

#include "service/repository.hpp"

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

namespace wt::service {

class SqliteDatabase;
template <typename Connection> class ConnectionPool;

class SqliteRepository final : public Repository {
  public:
    // Opens the file (creating it and its tables when missing) and brings the schema up to date.
    SqliteRepository(std::string path, std::size_t connections);
    ~SqliteRepository() override;

    const std::string& path() const { return m_path; }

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
    // One writer at a time inside the process: waiting here is a queue, where SQLite's busy handler
    // would sleep and retry, which stretches the slowest writes to hundreds of milliseconds.
    std::unique_lock<std::mutex> writing() { return std::unique_lock(m_writeMutex); }

    std::string m_path;
    std::mutex m_writeMutex;
    std::unique_ptr<ConnectionPool<SqliteDatabase>> m_pool;
};

} // namespace wt::service
