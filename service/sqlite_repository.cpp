#include "service/sqlite_repository.hpp"

#include "service/connection_pool.hpp"
#include "service/sqlite_database.hpp"

#include <array>
#include <string_view>

namespace wt::service {
namespace {

// Each entry brings the schema from the version before it to its own number; never edit one that
// has shipped, append a new one.
constexpr std::array<std::string_view, 1> kMigrations = {
    R"sql(
CREATE TABLE accounts (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  phone TEXT NOT NULL UNIQUE,
  nickname TEXT NOT NULL DEFAULT '',
  created_at INTEGER NOT NULL);
CREATE TABLE sessions (
  token_hash TEXT PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  created_at INTEGER NOT NULL);
CREATE INDEX sessions_by_account ON sessions(account_id);
CREATE TABLE sms_codes (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  phone TEXT NOT NULL,
  purpose TEXT NOT NULL,
  code_hash TEXT NOT NULL,
  salt TEXT NOT NULL,
  client_address TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  expires_at INTEGER NOT NULL,
  attempts INTEGER NOT NULL DEFAULT 0,
  used INTEGER NOT NULL DEFAULT 0);
CREATE INDEX sms_codes_by_phone ON sms_codes(phone, created_at);
CREATE INDEX sms_codes_by_address ON sms_codes(client_address, created_at);
CREATE INDEX sms_codes_by_time ON sms_codes(created_at);
CREATE TABLE settings (
  account_id INTEGER PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,
  data TEXT NOT NULL,
  revision INTEGER NOT NULL,
  modified_at REAL NOT NULL);
CREATE TABLE work_days (
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  day TEXT NOT NULL,
  minutes REAL NOT NULL,
  billing TEXT,
  revision INTEGER NOT NULL,
  modified_at REAL NOT NULL,
  PRIMARY KEY (account_id, day));
CREATE TABLE wishes (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  client_id TEXT,
  name TEXT NOT NULL,
  price REAL NOT NULL,
  done INTEGER NOT NULL DEFAULT 0,
  UNIQUE (account_id, client_id));
CREATE INDEX wishes_by_account ON wishes(account_id);
CREATE TABLE avatars (
  account_id INTEGER PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,
  key TEXT NOT NULL UNIQUE,
  content_type TEXT NOT NULL,
  bytes BLOB NOT NULL);
)sql",
};

void migrate(SqliteDatabase& db) {
    SqliteTransaction tx(db);
    db.execute("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    SqliteStatement current(db, "SELECT COALESCE(MAX(version), 0) FROM schema_version");
    current.step();
    auto version = static_cast<std::size_t>(current.integer(0));
    if (version > kMigrations.size())
        throw StorageError("the database was made by a newer wagetick-service (schema " + std::to_string(version) + ")");
    for (; version < kMigrations.size(); ++version) {
        db.executeScript(kMigrations[version]);
        SqliteStatement(db, "INSERT INTO schema_version (version) VALUES (?)")
            .bind(1, static_cast<std::int64_t>(version + 1))
            .run();
    }
    tx.commit();
}

Json jsonColumn(const SqliteStatement& row, int column) {
    if (row.isNull(column)) return nullptr;
    auto parsed = parseJson(row.text(column));
    return parsed ? std::move(*parsed) : Json(nullptr);
}

void bindJsonOrNull(SqliteStatement& statement, int index, const Json& value) {
    if (value.is_null())
        statement.bindNull(index);
    else
        statement.bind(index, toJsonText(value));
}

WorkDayRecord workDayOf(const SqliteStatement& row) {
    return {row.text(0), row.real(1), jsonColumn(row, 2), {row.real(3), row.real(4)}};
}

WishRecord wishOf(const SqliteStatement& row) {
    return {row.integer(0), row.text(1), row.text(2), row.real(3), row.integer(4) != 0};
}

constexpr std::string_view kWishColumns = "id, COALESCE(client_id, ''), name, price, done";

} // namespace

SqliteRepository::SqliteRepository(std::string path, std::size_t connections)
    : m_path(std::move(path)),
      m_pool(std::make_unique<ConnectionPool<SqliteDatabase>>(
          [p = m_path] { return std::make_unique<SqliteDatabase>(p); }, connections)) {
    auto db = m_pool->acquire();
    migrate(*db);
}

SqliteRepository::~SqliteRepository() = default;

void SqliteRepository::ping() {
    auto db = m_pool->acquire();
    SqliteStatement(*db, "SELECT 1").run();
}

Account SqliteRepository::findOrCreateAccount(const std::string& phone, std::int64_t now) {
    auto lock = writing();
    auto db = m_pool->acquire();
    SqliteTransaction tx(*db);
    SqliteStatement(*db, "INSERT INTO accounts (phone, created_at) VALUES (?, ?) ON CONFLICT (phone) DO NOTHING")
        .bind(1, phone)
        .bind(2, now)
        .run();
    SqliteStatement find(*db, "SELECT a.id, a.phone, a.nickname, COALESCE(v.key, ''), a.created_at FROM accounts a "
                              "LEFT JOIN avatars v ON v.account_id = a.id WHERE a.phone = ?");
    find.bind(1, phone);
    find.step();
    Account account{find.integer(0), find.text(1), find.text(2), find.text(3), find.integer(4)};
    tx.commit();
    return account;
}

std::optional<Account> SqliteRepository::accountById(std::int64_t id) {
    auto db = m_pool->acquire();
    SqliteStatement find(*db, "SELECT a.id, a.phone, a.nickname, COALESCE(v.key, ''), a.created_at FROM accounts a "
                              "LEFT JOIN avatars v ON v.account_id = a.id WHERE a.id = ?");
    find.bind(1, id);
    if (!find.step()) return std::nullopt;
    return Account{find.integer(0), find.text(1), find.text(2), find.text(3), find.integer(4)};
}

void SqliteRepository::setNickname(std::int64_t accountId, const std::string& nickname) {
    auto lock = writing();
    auto db = m_pool->acquire();
    SqliteStatement(*db, "UPDATE accounts SET nickname = ? WHERE id = ?").bind(1, nickname).bind(2, accountId).run();
}

void SqliteRepository::deleteAccount(std::int64_t accountId) {
    auto lock = writing();
    auto db = m_pool->acquire();
    SqliteTransaction tx(*db);
    SqliteStatement(*db, "UPDATE sms_codes SET used = 1 WHERE phone = (SELECT phone FROM accounts WHERE id = ?)")
        .bind(1, accountId)
        .run();
    for (std::string_view sql :
         {"DELETE FROM sessions WHERE account_id = ?", "DELETE FROM settings WHERE account_id = ?",
          "DELETE FROM work_days WHERE account_id = ?", "DELETE FROM wishes WHERE account_id = ?",
          "DELETE FROM avatars WHERE account_id = ?"})
        SqliteStatement(*db, sql).bind(1, accountId).run();
    SqliteStatement(*db, "DELETE FROM accounts WHERE id = ?").bind(1, accountId).run();
    tx.commit();
}

void SqliteRepository::addSession(std::int64_t accountId, const std::string& tokenHash, std::int64_t now) {
    auto lock = writing();
    auto db = m_pool->acquire();
    SqliteStatement(*db, "INSERT INTO sessions (token_hash, account_id, created_at) VALUES (?, ?, ?)")
        .bind(1, tokenHash)
        .bind(2, accountId)
        .bind(3, now)
        .run();
}

std::optional<std::int64_t> SqliteRepository::accountOfSession(const std::string& tokenHash) {
    auto db = m_pool->acquire();
    SqliteStatement find(*db, "SELECT account_id FROM sessions WHERE token_hash = ?");
    find.bind(1, tokenHash);
    if (!find.step()) return std::nullopt;
    return find.integer(0);
}

std::vector<SessionRecord> SqliteRepository::sessions(std::int64_t accountId) {
    auto db = m_pool->acquire();
    SqliteStatement find(*db, "SELECT created_at FROM sessions WHERE account_id = ? ORDER BY created_at");
    find.bind(1, accountId);
    std::vector<SessionRecord> result;
    while (find.step()) result.push_back({find.integer(0)});
    return result;
}

void SqliteRepository::revokeSessions(std::int64_t accountId) {
    auto lock = writing();
    auto db = m_pool->acquire();
    SqliteStatement(*db, "DELETE FROM sessions WHERE account_id = ?").bind(1, accountId).run();
}

ServiceResult<std::int64_t> SqliteRepository::addCode(const SmsCodeRecord& code, std::int64_t since,
                                                      std::int64_t pruneBefore, const SmsRefusal& refusal) {
    auto lock = writing();
    auto db = m_pool->acquire();
    SqliteTransaction tx(*db);
    SmsHistory history;
    SqliteStatement byPhone(*db, "SELECT MAX(created_at), COALESCE(SUM(created_at >= ?), 0) FROM sms_codes WHERE phone = ?");
    byPhone.bind(1, since).bind(2, code.phone);
    byPhone.step();
    if (!byPhone.isNull(0)) history.lastSentToPhone = byPhone.integer(0);
    history.sentToPhoneSince = static_cast<int>(byPhone.integer(1));
    SqliteStatement byAddress(*db, "SELECT COUNT(*) FROM sms_codes WHERE client_address = ? AND created_at >= ?");
    byAddress.bind(1, code.clientAddress).bind(2, since);
    byAddress.step();
    history.sentFromAddressSince = static_cast<int>(byAddress.integer(0));
    if (auto refused = refusal(history)) return Unexpected{*refused};

    SqliteStatement(*db, "DELETE FROM sms_codes WHERE created_at < ?").bind(1, pruneBefore).run();
    SqliteStatement(*db, "INSERT INTO sms_codes (phone, purpose, code_hash, salt, client_address, created_at, "
                         "expires_at) VALUES (?, ?, ?, ?, ?, ?, ?)")
        .bind(1, code.phone)
        .bind(2, code.purpose)
        .bind(3, code.codeHash)
        .bind(4, code.salt)
        .bind(5, code.clientAddress)
        .bind(6, code.createdAt)
        .bind(7, code.expiresAt)
        .run();
    auto id = db->lastInsertId();
    tx.commit();
    return id;
}

void SqliteRepository::removeCode(std::int64_t codeId) {
    auto lock = writing();
    auto db = m_pool->acquire();
    SqliteStatement(*db, "DELETE FROM sms_codes WHERE id = ?").bind(1, codeId).run();
}

std::optional<StoredCode> SqliteRepository::latestCode(const std::string& phone, const std::string& purpose) {
    auto db = m_pool->acquire();
    SqliteStatement find(*db, "SELECT id, code_hash, salt, attempts, expires_at FROM sms_codes "
                              "WHERE phone = ? AND purpose = ? AND used = 0 ORDER BY id DESC LIMIT 1");
    find.bind(1, phone).bind(2, purpose);
    if (!find.step()) return std::nullopt;
    return StoredCode{find.integer(0), find.text(1), find.text(2), static_cast<int>(find.integer(3)),
                      find.integer(4)};
}

int SqliteRepository::addCodeAttempt(std::int64_t codeId) {
    auto lock = writing();
    auto db = m_pool->acquire();
    SqliteStatement update(*db, "UPDATE sms_codes SET attempts = attempts + 1 WHERE id = ? RETURNING attempts");
    update.bind(1, codeId);
    int attempts = update.step() ? static_cast<int>(update.integer(0)) : 0;
    update.run();
    return attempts;
}

bool SqliteRepository::consumeCode(std::int64_t codeId) {
    auto lock = writing();
    auto db = m_pool->acquire();
    SqliteStatement(*db, "UPDATE sms_codes SET used = 1 WHERE id = ? AND used = 0").bind(1, codeId).run();
    return db->changes() == 1;
}

std::optional<SettingsRecord> SqliteRepository::settings(std::int64_t accountId) {
    auto db = m_pool->acquire();
    SqliteStatement find(*db, "SELECT data, revision, modified_at FROM settings WHERE account_id = ?");
    find.bind(1, accountId);
    if (!find.step()) return std::nullopt;
    return SettingsRecord{jsonColumn(find, 0), {find.real(1), find.real(2)}};
}

WriteOutcome<SettingsRecord> SqliteRepository::writeSettings(std::int64_t accountId, const SettingsRecord& incoming,
                                                             std::optional<double> baseRevision) {
    auto lock = writing();
    auto db = m_pool->acquire();
    SqliteTransaction tx(*db);
    std::optional<SettingsRecord> current;
    SqliteStatement find(*db, "SELECT data, revision, modified_at FROM settings WHERE account_id = ?");
    find.bind(1, accountId);
    if (find.step()) current = SettingsRecord{jsonColumn(find, 0), {find.real(1), find.real(2)}};
    bool same = current && toJsonText(current->data) == toJsonText(incoming.data);
    auto outcome = resolveWrite(current, incoming, baseRevision, same, [&](const SettingsRecord& record) {
        SqliteStatement(*db, "INSERT INTO settings (account_id, data, revision, modified_at) VALUES (?, ?, ?, ?) "
                             "ON CONFLICT (account_id) DO UPDATE SET data = excluded.data, "
                             "revision = excluded.revision, modified_at = excluded.modified_at")
            .bind(1, accountId)
            .bind(2, toJsonText(record.data))
            .bind(3, static_cast<std::int64_t>(record.stamp.revision))
            .bind(4, record.stamp.modifiedAt)
            .run();
    });
    tx.commit();
    return outcome;
}

std::vector<WorkDayRecord> SqliteRepository::workDays(std::int64_t accountId, const std::string& fromDate,
                                                      const std::string& toDate) {
    auto db = m_pool->acquire();
    SqliteStatement find(*db, "SELECT day, minutes, billing, revision, modified_at FROM work_days "
                              "WHERE account_id = ? AND day >= ? AND day <= ? ORDER BY day");
    find.bind(1, accountId).bind(2, fromDate).bind(3, toDate);
    std::vector<WorkDayRecord> result;
    while (find.step()) result.push_back(workDayOf(find));
    return result;
}

std::vector<WorkDayRecord> SqliteRepository::allWorkDays(std::int64_t accountId) {
    auto db = m_pool->acquire();
    SqliteStatement find(*db, "SELECT day, minutes, billing, revision, modified_at FROM work_days "
                              "WHERE account_id = ? ORDER BY day");
    find.bind(1, accountId);
    std::vector<WorkDayRecord> result;
    while (find.step()) result.push_back(workDayOf(find));
    return result;
}

WriteOutcome<WorkDayRecord> SqliteRepository::writeWorkDay(std::int64_t accountId, const WorkDayRecord& incoming,
                                                           std::optional<double> baseRevision) {
    auto lock = writing();
    auto db = m_pool->acquire();
    SqliteTransaction tx(*db);
    std::optional<WorkDayRecord> current;
    SqliteStatement find(*db, "SELECT day, minutes, billing, revision, modified_at FROM work_days "
                              "WHERE account_id = ? AND day = ?");
    find.bind(1, accountId).bind(2, incoming.date);
    if (find.step()) current = workDayOf(find);
    bool same = current && current->minutes == incoming.minutes &&
                toJsonText(current->billing) == toJsonText(incoming.billing);
    auto outcome = resolveWrite(current, incoming, baseRevision, same, [&](const WorkDayRecord& record) {
        SqliteStatement upsert(*db, "INSERT INTO work_days (account_id, day, minutes, billing, revision, modified_at) "
                                    "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (account_id, day) DO UPDATE SET "
                                    "minutes = excluded.minutes, billing = excluded.billing, "
                                    "revision = excluded.revision, modified_at = excluded.modified_at");
        upsert.bind(1, accountId).bind(2, record.date).bind(3, record.minutes);
        bindJsonOrNull(upsert, 4, record.billing);
        upsert.bind(5, static_cast<std::int64_t>(record.stamp.revision)).bind(6, record.stamp.modifiedAt).run();
    });
    tx.commit();
    return outcome;
}

std::vector<WishRecord> SqliteRepository::wishes(std::int64_t accountId) {
    auto db = m_pool->acquire();
    SqliteStatement find(*db, "SELECT " + std::string(kWishColumns) + " FROM wishes WHERE account_id = ? ORDER BY id");
    find.bind(1, accountId);
    std::vector<WishRecord> result;
    while (find.step()) result.push_back(wishOf(find));
    return result;
}

WishRecord SqliteRepository::addWish(std::int64_t accountId, const WishRecord& wish) {
    auto lock = writing();
    auto db = m_pool->acquire();
    SqliteTransaction tx(*db);
    SqliteStatement insert(*db, "INSERT INTO wishes (account_id, client_id, name, price, done) VALUES (?, ?, ?, ?, ?) "
                                "ON CONFLICT (account_id, client_id) DO NOTHING");
    insert.bind(1, accountId);
    if (wish.clientId.empty())
        insert.bindNull(2);
    else
        insert.bind(2, wish.clientId);
    insert.bind(3, wish.name).bind(4, wish.price).bind(5, static_cast<std::int64_t>(wish.done)).run();
    SqliteStatement find(*db, "SELECT " + std::string(kWishColumns) + " FROM wishes WHERE " +
                                  (wish.clientId.empty() ? "id = ?" : "account_id = ? AND client_id = ?"));
    if (wish.clientId.empty())
        find.bind(1, db->lastInsertId());
    else
        find.bind(1, accountId).bind(2, wish.clientId);
    find.step();
    auto stored = wishOf(find);
    tx.commit();
    return stored;
}

std::optional<std::int64_t> SqliteRepository::wishIdOfClientId(std::int64_t accountId, const std::string& clientId) {
    auto db = m_pool->acquire();
    SqliteStatement find(*db, "SELECT id FROM wishes WHERE account_id = ? AND client_id = ?");
    find.bind(1, accountId).bind(2, clientId);
    if (!find.step()) return std::nullopt;
    return find.integer(0);
}

std::optional<WishRecord> SqliteRepository::updateWish(std::int64_t accountId, std::int64_t wishId,
                                                       const WishPatch& patch) {
    auto lock = writing();
    auto db = m_pool->acquire();
    SqliteTransaction tx(*db);
    SqliteStatement update(*db, "UPDATE wishes SET name = COALESCE(?, name), price = COALESCE(?, price), "
                                "done = COALESCE(?, done) WHERE account_id = ? AND id = ? RETURNING " +
                                    std::string(kWishColumns));
    if (patch.name)
        update.bind(1, *patch.name);
    else
        update.bindNull(1);
    if (patch.price)
        update.bind(2, *patch.price);
    else
        update.bindNull(2);
    if (patch.done)
        update.bind(3, static_cast<std::int64_t>(*patch.done));
    else
        update.bindNull(3);
    update.bind(4, accountId).bind(5, wishId);
    std::optional<WishRecord> result;
    if (update.step()) result = wishOf(update);
    update.run();
    tx.commit();
    return result;
}

bool SqliteRepository::removeWish(std::int64_t accountId, std::int64_t wishId) {
    auto lock = writing();
    auto db = m_pool->acquire();
    SqliteStatement(*db, "DELETE FROM wishes WHERE account_id = ? AND id = ?").bind(1, accountId).bind(2, wishId).run();
    return db->changes() == 1;
}

void SqliteRepository::setAvatar(std::int64_t accountId, const std::string& key, const AvatarRecord& avatar) {
    auto lock = writing();
    auto db = m_pool->acquire();
    SqliteStatement(*db, "INSERT INTO avatars (account_id, key, content_type, bytes) VALUES (?, ?, ?, ?) "
                         "ON CONFLICT (account_id) DO UPDATE SET key = excluded.key, "
                         "content_type = excluded.content_type, bytes = excluded.bytes")
        .bind(1, accountId)
        .bind(2, key)
        .bind(3, avatar.contentType)
        .bindBlob(4, avatar.bytes)
        .run();
}

std::optional<AvatarRecord> SqliteRepository::avatarByKey(const std::string& key) {
    auto db = m_pool->acquire();
    SqliteStatement find(*db, "SELECT content_type, bytes FROM avatars WHERE key = ?");
    find.bind(1, key);
    if (!find.step()) return std::nullopt;
    return AvatarRecord{find.text(0), find.text(1)};
}

} // namespace wt::service
