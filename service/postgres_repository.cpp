#include "service/postgres_repository.hpp"

#include "service/connection_pool.hpp"
#include "service/pg_connection.hpp"

#include <array>
#include <string_view>
#include <type_traits>

namespace wt::service {
namespace {

// Each entry brings the schema from the version before it to its own number; never edit one that
// has shipped, append a new one. JSON is kept as text so members keep the order they came in.
constexpr std::array<std::string_view, 1> kMigrations = {
    R"sql(
CREATE TABLE accounts (
  id BIGSERIAL PRIMARY KEY,
  phone TEXT NOT NULL UNIQUE,
  nickname TEXT NOT NULL DEFAULT '',
  created_at BIGINT NOT NULL);
CREATE TABLE sessions (
  token_hash TEXT PRIMARY KEY,
  account_id BIGINT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  created_at BIGINT NOT NULL);
CREATE INDEX sessions_by_account ON sessions(account_id);
CREATE TABLE sms_codes (
  id BIGSERIAL PRIMARY KEY,
  phone TEXT NOT NULL,
  purpose TEXT NOT NULL,
  code_hash TEXT NOT NULL,
  salt TEXT NOT NULL,
  client_address TEXT NOT NULL,
  created_at BIGINT NOT NULL,
  expires_at BIGINT NOT NULL,
  attempts INTEGER NOT NULL DEFAULT 0,
  used BOOLEAN NOT NULL DEFAULT FALSE);
CREATE INDEX sms_codes_by_phone ON sms_codes(phone, created_at);
CREATE INDEX sms_codes_by_address ON sms_codes(client_address, created_at);
CREATE INDEX sms_codes_by_time ON sms_codes(created_at);
CREATE TABLE settings (
  account_id BIGINT PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,
  data TEXT NOT NULL,
  revision BIGINT NOT NULL,
  modified_at DOUBLE PRECISION NOT NULL);
CREATE TABLE work_days (
  account_id BIGINT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  day TEXT NOT NULL,
  minutes DOUBLE PRECISION NOT NULL,
  billing TEXT,
  revision BIGINT NOT NULL,
  modified_at DOUBLE PRECISION NOT NULL,
  PRIMARY KEY (account_id, day));
CREATE TABLE wishes (
  id BIGSERIAL PRIMARY KEY,
  account_id BIGINT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  client_id TEXT,
  name TEXT NOT NULL,
  price DOUBLE PRECISION NOT NULL,
  done BOOLEAN NOT NULL DEFAULT FALSE,
  UNIQUE (account_id, client_id));
CREATE INDEX wishes_by_account ON wishes(account_id);
CREATE TABLE avatars (
  account_id BIGINT PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,
  key TEXT NOT NULL UNIQUE,
  content_type TEXT NOT NULL,
  bytes BYTEA NOT NULL);
)sql",
};

// Any number that is not taken by another program's advisory lock on the same database.
constexpr std::int64_t kMigrationLock = 0x5741474554494b;
constexpr std::int64_t kSmsCodeLock = 0x5741474554494c;

void migrate(PgConnection& db) {
    PgTransaction tx(db);
    db.exec("SELECT pg_advisory_xact_lock($1)", {PgParam::of(kMigrationLock)});
    db.execScript("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    auto version = static_cast<std::size_t>(db.exec("SELECT COALESCE(MAX(version), 0) FROM schema_version").integer(0, 0));
    if (version > kMigrations.size())
        throw StorageError("the database was made by a newer wagetick-service (schema " + std::to_string(version) + ")");
    for (; version < kMigrations.size(); ++version) {
        db.execScript(kMigrations[version]);
        db.exec("INSERT INTO schema_version (version) VALUES ($1)",
                {PgParam::of(static_cast<std::int64_t>(version + 1))});
    }
    tx.commit();
}

// Conflicts between concurrent transactions that a fresh attempt resolves: a row inserted by
// another writer meanwhile, a serialisation failure, a deadlock.
bool worthRetrying(const PgError& error) {
    return error.sqlState == "23505" || error.sqlState == "40001" || error.sqlState == "40P01";
}

Json jsonColumn(const PgResult& result, int row, int column) {
    if (result.isNull(row, column)) return nullptr;
    auto parsed = parseJson(result.text(row, column));
    return parsed ? std::move(*parsed) : Json(nullptr);
}

PgParam jsonParam(const Json& value) {
    return value.is_null() ? PgParam::null() : PgParam::of(toJsonText(value));
}

Account accountOf(const PgResult& r) {
    return {r.integer(0, 0), r.text(0, 1), r.text(0, 2), r.text(0, 3), r.integer(0, 4)};
}

WorkDayRecord workDayOf(const PgResult& r, int row) {
    return {r.text(row, 0), r.real(row, 1), jsonColumn(r, row, 2), {r.real(row, 3), r.real(row, 4)}};
}

WishRecord wishOf(const PgResult& r, int row) {
    return {r.integer(row, 0), r.text(row, 1), r.text(row, 2), r.real(row, 3), r.flag(row, 4)};
}

constexpr std::string_view kAccountQuery = "SELECT a.id, a.phone, a.nickname, COALESCE(v.key, ''), a.created_at "
                                           "FROM accounts a LEFT JOIN avatars v ON v.account_id = a.id ";
constexpr std::string_view kWishColumns = "id, COALESCE(client_id, ''), name, price, done";
constexpr std::string_view kWorkDayColumns = "day, minutes, billing, revision, modified_at";

std::string sql(std::string_view a, std::string_view b, std::string_view c = {}) {
    return std::string(a) + std::string(b) + std::string(c);
}

} // namespace

template <typename F> auto PostgresRepository::withConnection(F&& work) {
    auto db = m_pool->acquire();
    try {
        return work(*db);
    } catch (const StorageError&) {
        if (db->broken()) db.discard();
        throw;
    }
}

template <typename F> auto PostgresRepository::inTransaction(F&& work) {
    for (int attempt = 1;; ++attempt) {
        try {
            return withConnection([&](PgConnection& db) {
                PgTransaction tx(db);
                if constexpr (std::is_void_v<decltype(work(db))>) {
                    work(db);
                    tx.commit();
                } else {
                    auto result = work(db);
                    tx.commit();
                    return result;
                }
            });
        } catch (const PgError& error) {
            if (attempt >= 5 || !worthRetrying(error)) throw;
        }
    }
}

PostgresRepository::PostgresRepository(std::string conninfo, std::size_t connections)
    : m_conninfo(std::move(conninfo)),
      m_pool(std::make_unique<ConnectionPool<PgConnection>>(
          [c = m_conninfo] { return std::make_unique<PgConnection>(c); }, connections)) {
    withConnection([](PgConnection& db) { migrate(db); });
}

PostgresRepository::~PostgresRepository() = default;

void PostgresRepository::ping() {
    withConnection([](PgConnection& db) { db.exec("SELECT 1"); });
}

Account PostgresRepository::findOrCreateAccount(const std::string& phone, std::int64_t now) {
    return withConnection([&](PgConnection& db) {
        db.exec("INSERT INTO accounts (phone, created_at) VALUES ($1, $2) ON CONFLICT (phone) DO NOTHING",
                {PgParam::of(phone), PgParam::of(now)});
        return accountOf(db.exec(sql(kAccountQuery, "WHERE a.phone = $1"), {PgParam::of(phone)}));
    });
}

std::optional<Account> PostgresRepository::accountById(std::int64_t id) {
    return withConnection([&](PgConnection& db) -> std::optional<Account> {
        auto r = db.exec(sql(kAccountQuery, "WHERE a.id = $1"), {PgParam::of(id)});
        if (r.rows() == 0) return std::nullopt;
        return accountOf(r);
    });
}

void PostgresRepository::setNickname(std::int64_t accountId, const std::string& nickname) {
    withConnection([&](PgConnection& db) {
        db.exec("UPDATE accounts SET nickname = $1 WHERE id = $2", {PgParam::of(nickname), PgParam::of(accountId)});
    });
}

void PostgresRepository::deleteAccount(std::int64_t accountId) {
    inTransaction([&](PgConnection& db) {
        db.exec("UPDATE sms_codes SET used = TRUE WHERE phone = (SELECT phone FROM accounts WHERE id = $1)",
                {PgParam::of(accountId)});
        for (std::string_view statement :
             {"DELETE FROM sessions WHERE account_id = $1", "DELETE FROM settings WHERE account_id = $1",
              "DELETE FROM work_days WHERE account_id = $1", "DELETE FROM wishes WHERE account_id = $1",
              "DELETE FROM avatars WHERE account_id = $1", "DELETE FROM accounts WHERE id = $1"})
            db.exec(statement, {PgParam::of(accountId)});
    });
}

void PostgresRepository::addSession(std::int64_t accountId, const std::string& tokenHash, std::int64_t now) {
    withConnection([&](PgConnection& db) {
        db.exec("INSERT INTO sessions (token_hash, account_id, created_at) VALUES ($1, $2, $3)",
                {PgParam::of(tokenHash), PgParam::of(accountId), PgParam::of(now)});
    });
}

std::optional<std::int64_t> PostgresRepository::accountOfSession(const std::string& tokenHash) {
    return withConnection([&](PgConnection& db) -> std::optional<std::int64_t> {
        auto r = db.exec("SELECT account_id FROM sessions WHERE token_hash = $1", {PgParam::of(tokenHash)});
        if (r.rows() == 0) return std::nullopt;
        return r.integer(0, 0);
    });
}

std::vector<SessionRecord> PostgresRepository::sessions(std::int64_t accountId) {
    return withConnection([&](PgConnection& db) {
        auto r = db.exec("SELECT created_at FROM sessions WHERE account_id = $1 ORDER BY created_at",
                         {PgParam::of(accountId)});
        std::vector<SessionRecord> result;
        for (int row = 0; row < r.rows(); ++row) result.push_back({r.integer(row, 0)});
        return result;
    });
}

void PostgresRepository::revokeSessions(std::int64_t accountId) {
    withConnection([&](PgConnection& db) {
        db.exec("DELETE FROM sessions WHERE account_id = $1", {PgParam::of(accountId)});
    });
}

ServiceResult<std::int64_t> PostgresRepository::addCode(const SmsCodeRecord& code, std::int64_t since,
                                                        std::int64_t pruneBefore, const SmsRefusal& refusal) {
    return inTransaction([&](PgConnection& db) -> ServiceResult<std::int64_t> {
        // Instances share the database, so only a lock in it keeps two of them from judging the same
        // history at once; codes are few, so one lock for all of them costs nothing.
        db.exec("SELECT pg_advisory_xact_lock($1)", {PgParam::of(kSmsCodeLock)});
        SmsHistory history;
        auto byPhone = db.exec("SELECT MAX(created_at), COUNT(*) FILTER (WHERE created_at >= $1) FROM sms_codes "
                               "WHERE phone = $2",
                               {PgParam::of(since), PgParam::of(code.phone)});
        if (!byPhone.isNull(0, 0)) history.lastSentToPhone = byPhone.integer(0, 0);
        history.sentToPhoneSince = static_cast<int>(byPhone.integer(0, 1));
        auto byAddress = db.exec("SELECT COUNT(*) FROM sms_codes WHERE client_address = $1 AND created_at >= $2",
                                 {PgParam::of(code.clientAddress), PgParam::of(since)});
        history.sentFromAddressSince = static_cast<int>(byAddress.integer(0, 0));
        if (auto refused = refusal(history)) return Unexpected{*refused};

        db.exec("DELETE FROM sms_codes WHERE created_at < $1", {PgParam::of(pruneBefore)});
        return db
            .exec("INSERT INTO sms_codes (phone, purpose, code_hash, salt, client_address, created_at, expires_at) "
                  "VALUES ($1, $2, $3, $4, $5, $6, $7) RETURNING id",
                  {PgParam::of(code.phone), PgParam::of(code.purpose), PgParam::of(code.codeHash),
                   PgParam::of(code.salt), PgParam::of(code.clientAddress), PgParam::of(code.createdAt),
                   PgParam::of(code.expiresAt)})
            .integer(0, 0);
    });
}

void PostgresRepository::removeCode(std::int64_t codeId) {
    withConnection([&](PgConnection& db) { db.exec("DELETE FROM sms_codes WHERE id = $1", {PgParam::of(codeId)}); });
}

std::optional<StoredCode> PostgresRepository::latestCode(const std::string& phone, const std::string& purpose) {
    return withConnection([&](PgConnection& db) -> std::optional<StoredCode> {
        auto r = db.exec("SELECT id, code_hash, salt, attempts, expires_at FROM sms_codes "
                         "WHERE phone = $1 AND purpose = $2 AND NOT used ORDER BY id DESC LIMIT 1",
                         {PgParam::of(phone), PgParam::of(purpose)});
        if (r.rows() == 0) return std::nullopt;
        return StoredCode{r.integer(0, 0), r.text(0, 1), r.text(0, 2), static_cast<int>(r.integer(0, 3)),
                          r.integer(0, 4)};
    });
}

int PostgresRepository::addCodeAttempt(std::int64_t codeId) {
    return withConnection([&](PgConnection& db) {
        auto r = db.exec("UPDATE sms_codes SET attempts = attempts + 1 WHERE id = $1 RETURNING attempts",
                         {PgParam::of(codeId)});
        return r.rows() ? static_cast<int>(r.integer(0, 0)) : 0;
    });
}

bool PostgresRepository::consumeCode(std::int64_t codeId) {
    return withConnection([&](PgConnection& db) {
        return db.exec("UPDATE sms_codes SET used = TRUE WHERE id = $1 AND NOT used", {PgParam::of(codeId)})
                   .affected() == 1;
    });
}

std::optional<SettingsRecord> PostgresRepository::settings(std::int64_t accountId) {
    return withConnection([&](PgConnection& db) -> std::optional<SettingsRecord> {
        auto r = db.exec("SELECT data, revision, modified_at FROM settings WHERE account_id = $1",
                         {PgParam::of(accountId)});
        if (r.rows() == 0) return std::nullopt;
        return SettingsRecord{jsonColumn(r, 0, 0), {r.real(0, 1), r.real(0, 2)}};
    });
}

WriteOutcome<SettingsRecord> PostgresRepository::writeSettings(std::int64_t accountId, const SettingsRecord& incoming,
                                                               std::optional<double> baseRevision) {
    return inTransaction([&](PgConnection& db) {
        std::optional<SettingsRecord> current;
        auto r = db.exec("SELECT data, revision, modified_at FROM settings WHERE account_id = $1 FOR UPDATE",
                         {PgParam::of(accountId)});
        if (r.rows()) current = SettingsRecord{jsonColumn(r, 0, 0), {r.real(0, 1), r.real(0, 2)}};
        bool same = current && toJsonText(current->data) == toJsonText(incoming.data);
        bool exists = current.has_value();
        return resolveWrite(current, incoming, baseRevision, same, [&](const SettingsRecord& record) {
            std::vector<PgParam> params{PgParam::of(accountId), PgParam::of(toJsonText(record.data)),
                                        PgParam::of(static_cast<std::int64_t>(record.stamp.revision)),
                                        PgParam::of(record.stamp.modifiedAt)};
            // A plain INSERT: when another writer created the row meanwhile, the unique violation
            // restarts the transaction, which then sees that row and applies the rule to it.
            if (exists)
                db.exec("UPDATE settings SET data = $2, revision = $3, modified_at = $4 WHERE account_id = $1", params);
            else
                db.exec("INSERT INTO settings (account_id, data, revision, modified_at) VALUES ($1, $2, $3, $4)",
                        params);
        });
    });
}

std::vector<WorkDayRecord> PostgresRepository::workDays(std::int64_t accountId, const std::string& fromDate,
                                                        const std::string& toDate) {
    return withConnection([&](PgConnection& db) {
        auto r = db.exec(sql("SELECT ", kWorkDayColumns,
                             " FROM work_days WHERE account_id = $1 AND day >= $2 AND day <= $3 ORDER BY day"),
                         {PgParam::of(accountId), PgParam::of(fromDate), PgParam::of(toDate)});
        std::vector<WorkDayRecord> result;
        for (int row = 0; row < r.rows(); ++row) result.push_back(workDayOf(r, row));
        return result;
    });
}

std::vector<WorkDayRecord> PostgresRepository::allWorkDays(std::int64_t accountId) {
    return withConnection([&](PgConnection& db) {
        auto r = db.exec(sql("SELECT ", kWorkDayColumns, " FROM work_days WHERE account_id = $1 ORDER BY day"),
                         {PgParam::of(accountId)});
        std::vector<WorkDayRecord> result;
        for (int row = 0; row < r.rows(); ++row) result.push_back(workDayOf(r, row));
        return result;
    });
}

WriteOutcome<WorkDayRecord> PostgresRepository::writeWorkDay(std::int64_t accountId, const WorkDayRecord& incoming,
                                                             std::optional<double> baseRevision) {
    return inTransaction([&](PgConnection& db) {
        std::optional<WorkDayRecord> current;
        auto r = db.exec(sql("SELECT ", kWorkDayColumns, " FROM work_days WHERE account_id = $1 AND day = $2 FOR UPDATE"),
                         {PgParam::of(accountId), PgParam::of(incoming.date)});
        if (r.rows()) current = workDayOf(r, 0);
        bool same = current && current->minutes == incoming.minutes &&
                    toJsonText(current->billing) == toJsonText(incoming.billing);
        bool exists = current.has_value();
        return resolveWrite(current, incoming, baseRevision, same, [&](const WorkDayRecord& record) {
            std::vector<PgParam> params{PgParam::of(accountId), PgParam::of(record.date), PgParam::of(record.minutes),
                                        jsonParam(record.billing),
                                        PgParam::of(static_cast<std::int64_t>(record.stamp.revision)),
                                        PgParam::of(record.stamp.modifiedAt)};
            if (exists)
                db.exec("UPDATE work_days SET minutes = $3, billing = $4, revision = $5, modified_at = $6 "
                        "WHERE account_id = $1 AND day = $2",
                        params);
            else
                db.exec("INSERT INTO work_days (account_id, day, minutes, billing, revision, modified_at) "
                        "VALUES ($1, $2, $3, $4, $5, $6)",
                        params);
        });
    });
}

std::vector<WishRecord> PostgresRepository::wishes(std::int64_t accountId) {
    return withConnection([&](PgConnection& db) {
        auto r = db.exec(sql("SELECT ", kWishColumns, " FROM wishes WHERE account_id = $1 ORDER BY id"),
                         {PgParam::of(accountId)});
        std::vector<WishRecord> result;
        for (int row = 0; row < r.rows(); ++row) result.push_back(wishOf(r, row));
        return result;
    });
}

WishRecord PostgresRepository::addWish(std::int64_t accountId, const WishRecord& wish) {
    return inTransaction([&](PgConnection& db) {
        std::vector<PgParam> params{PgParam::of(accountId),
                                    wish.clientId.empty() ? PgParam::null() : PgParam::of(wish.clientId),
                                    PgParam::of(wish.name), PgParam::of(wish.price), PgParam::of(wish.done)};
        auto inserted = db.exec(sql("INSERT INTO wishes (account_id, client_id, name, price, done) "
                                    "VALUES ($1, $2, $3, $4, $5) ON CONFLICT (account_id, client_id) DO NOTHING "
                                    "RETURNING ",
                                    kWishColumns),
                                params);
        if (inserted.rows()) return wishOf(inserted, 0);
        auto earlier = db.exec(sql("SELECT ", kWishColumns, " FROM wishes WHERE account_id = $1 AND client_id = $2"),
                               {PgParam::of(accountId), PgParam::of(wish.clientId)});
        return wishOf(earlier, 0);
    });
}

std::optional<std::int64_t> PostgresRepository::wishIdOfClientId(std::int64_t accountId, const std::string& clientId) {
    return withConnection([&](PgConnection& db) -> std::optional<std::int64_t> {
        auto r = db.exec("SELECT id FROM wishes WHERE account_id = $1 AND client_id = $2",
                         {PgParam::of(accountId), PgParam::of(clientId)});
        if (r.rows() == 0) return std::nullopt;
        return r.integer(0, 0);
    });
}

std::optional<WishRecord> PostgresRepository::updateWish(std::int64_t accountId, std::int64_t wishId,
                                                         const WishPatch& patch) {
    return withConnection([&](PgConnection& db) -> std::optional<WishRecord> {
        auto r = db.exec(sql("UPDATE wishes SET name = COALESCE($1, name), price = COALESCE($2::double precision, price), "
                             "done = COALESCE($3::boolean, done) WHERE account_id = $4 AND id = $5 RETURNING ",
                             kWishColumns),
                         {patch.name ? PgParam::of(*patch.name) : PgParam::null(),
                          patch.price ? PgParam::of(*patch.price) : PgParam::null(),
                          patch.done ? PgParam::of(*patch.done) : PgParam::null(), PgParam::of(accountId),
                          PgParam::of(wishId)});
        if (r.rows() == 0) return std::nullopt;
        return wishOf(r, 0);
    });
}

bool PostgresRepository::removeWish(std::int64_t accountId, std::int64_t wishId) {
    return withConnection([&](PgConnection& db) {
        return db.exec("DELETE FROM wishes WHERE account_id = $1 AND id = $2", {PgParam::of(accountId), PgParam::of(wishId)})
                   .affected() == 1;
    });
}

void PostgresRepository::setAvatar(std::int64_t accountId, const std::string& key, const AvatarRecord& avatar) {
    withConnection([&](PgConnection& db) {
        db.exec("INSERT INTO avatars (account_id, key, content_type, bytes) VALUES ($1, $2, $3, $4) "
                "ON CONFLICT (account_id) DO UPDATE SET key = excluded.key, content_type = excluded.content_type, "
                "bytes = excluded.bytes",
                {PgParam::of(accountId), PgParam::of(key), PgParam::of(avatar.contentType),
                 PgParam::bytes(avatar.bytes)});
    });
}

std::optional<AvatarRecord> PostgresRepository::avatarByKey(const std::string& key) {
    return withConnection([&](PgConnection& db) -> std::optional<AvatarRecord> {
        auto r = db.exec("SELECT content_type, bytes FROM avatars WHERE key = $1", {PgParam::of(key)});
        if (r.rows() == 0) return std::nullopt;
        return AvatarRecord{r.text(0, 0), r.bytes(0, 1)};
    });
}

} // namespace wt::service
