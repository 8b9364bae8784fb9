/*
 * Implements the Repository on one SQLite file that is shared through a ConnectionPool of
 * sql::Database connections. Each connection is opened with WAL, NORMAL sync and foreign keys on.
 * Every writing method first takes the in-process write mutex through writing(), then a
 * connection, while readers only take a connection. Multi-step writes run inside a Transaction and
 * commit only after every step succeeded. The migrations list, applied by open, defines the
 * schema. The row mappers depend on the fixed column orders of accountQuery, wishColumns and
 * workDayColumns.
 */
#include "service/sqlite_repository.hpp"

#include "service/connection_pool.hpp"
#include "sql/database.hpp"
#include "sql/transaction.hpp"

#include <array>
#include <string_view>

namespace wt::service {
namespace {

// Each entry brings the schema from the version before it to its own number; never edit one that
// has shipped, append a new one.
constexpr std::array<std::string_view, 2> migrations = {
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
    // One row that the health check rewrites, so a database that cannot write fails the check.
    "CREATE TABLE health_check (id INTEGER PRIMARY KEY, checked_at INTEGER NOT NULL);",
};

using sql::Database;
using sql::Statement;
using sql::Transaction;

Result<std::unique_ptr<Database>> openConnection(const std::string& path, std::chrono::milliseconds timeout) {
    // Every commit survives the service crashing, which is what an acknowledged write promises; WAL
    // with NORMAL sync may lose the last commits on a power cut, in exchange for no fsync per commit.
    const sql::DatabaseOptions options{sql::JournalMode::wal, sql::SyncMode::normal, timeout, 0, timeout};
    auto db = TRY(Database::open(path, options));
    // Foreign keys are a per-connection setting, so each new connection turns them on before it is
    // used.
    TRY(db->execute("PRAGMA foreign_keys = ON"));
    return db;
}

// SQL NULL and text that does not parse both come back as a JSON null, so a bad stored value never
// fails a read.
Json jsonColumn(const Statement& row, int column) {
    if (row.columnIsNull(column)) return nullptr;
    auto parsed = parseJson(row.columnText(column));
    return parsed ? std::move(*parsed) : Json(nullptr);
}

// A JSON null is stored as SQL NULL, which jsonColumn turns back into null. This keeps the round
// trip symmetric.
void bindJsonOrNull(Statement& statement, int index, const Json& value) {
    if (value.is_null())
        statement.bindNull(index);
    else
        statement.bindText(index, toJsonText(value));
}

// Column order follows accountQuery: id, phone, nickname, avatar key, created_at. The key is ''
// when no avatar row exists.
Account accountOf(const Statement& row) {
    return {row.columnInt64(0), row.columnText(1), row.columnText(2), row.columnText(3), row.columnInt64(4)};
}

// Column order follows workDayColumns. The revision is read as a double into the stamp together
// with modified_at.
WorkDayRecord workDayOf(const Statement& row) {
    return {row.columnText(0),
            row.columnDouble(1),
            jsonColumn(row, 2),
            {row.columnDouble(3), row.columnDouble(4)}};
}

// Column order follows wishColumns. A NULL client_id arrives as '' through the COALESCE, and done
// is any nonzero integer.
WishRecord wishOf(const Statement& row) {
    return {row.columnInt64(0), row.columnText(1), row.columnText(2), row.columnDouble(3),
            row.columnInt64(4) != 0};
}

// Drains the statement row by row. The first failing step ends the loop and returns that failure
// instead of a partial list.
Result<std::vector<WorkDayRecord>> workDayRows(Statement& find) {
    std::vector<WorkDayRecord> result;
    while (TRY(find.step())) result.push_back(workDayOf(find));
    return result;
}

// The trailing space lets a WHERE clause be appended directly. The LEFT JOIN keeps accounts that
// have no avatar.
constexpr std::string_view accountQuery =
    "SELECT a.id, a.phone, a.nickname, COALESCE(v.key, ''), a.created_at "
    "FROM accounts a LEFT JOIN avatars v ON v.account_id = a.id ";
constexpr std::string_view wishColumns = "id, COALESCE(client_id, ''), name, price, done";
constexpr std::string_view workDayColumns = "day, minutes, billing, revision, modified_at";

// Only joins fixed SQL fragments; every caller still binds its values as parameters.
std::string sqlText(std::string_view a, std::string_view b, std::string_view c = {}) {
    return std::string(a) + std::string(b) + std::string(c);
}

} // namespace

// The wait is bounded by m_timeout. When it runs out, the caller gets unavailable instead of
// blocking. The returned lock must be held until the write's statements have run.
Result<std::unique_lock<std::timed_mutex>> SqliteRepository::writing() {
    std::unique_lock lock(m_writeMutex, std::defer_lock);
    if (!lock.try_lock_for(m_timeout))
        return failure(ErrorCode::unavailable, "the database stayed busy with other writes");
    return lock;
}

Result<std::unique_ptr<SqliteRepository>> SqliteRepository::open(std::string path, std::size_t connections,
                                                                 std::chrono::milliseconds timeout) {
    // The constructor is private, so open is the only way in, and no repository is returned before
    // its schema is migrated.
    std::unique_ptr<SqliteRepository> repository(new SqliteRepository(std::move(path), connections, timeout));
    auto db = TRY(repository->m_pool->acquire());
    TRY(db->migrate(migrations));
    return repository;
}

// The lambda copies m_path, which is initialised before m_pool because it is declared first.
// Declaring m_pool first would capture an empty string.
SqliteRepository::SqliteRepository(std::string path, std::size_t connections,
                                   std::chrono::milliseconds timeout)
    : m_path(std::move(path)), m_timeout(timeout),
      m_pool(std::make_unique<ConnectionPool<Database>>(
          [p = m_path, timeout] { return openConnection(p, timeout); }, nullptr, connections, timeout)) {}

SqliteRepository::~SqliteRepository() = default;

// Writes rather than reads, so a database that has gone read-only or is locked too long fails
// here.
Result<Ok> SqliteRepository::checkHealth(std::int64_t now) {
    auto lock = TRY(writing());
    auto db = TRY(m_pool->acquire());
    // Row 1 is inserted the first time and only its timestamp is updated afterwards, so the table
    // never grows past one row.
    auto write = TRY(db->prepare("INSERT INTO health_check (id, checked_at) VALUES (1, ?1) "
                                 "ON CONFLICT (id) DO UPDATE SET checked_at = excluded.checked_at"));
    write.bindInt64(1, now);
    return write.run();
}

// The insert and the read share one transaction, so the returned row is the one the insert saw. A
// phone already present keeps its original id and created_at.
Result<Account> SqliteRepository::findOrCreateAccount(const std::string& phone, std::int64_t now) {
    auto lock = TRY(writing());
    auto db = TRY(m_pool->acquire());
    Transaction tx(*db);
    TRY(tx.begin());
    auto insert = TRY(db->prepare(
        "INSERT INTO accounts (phone, created_at) VALUES (?1, ?2) ON CONFLICT (phone) DO NOTHING"));
    insert.bindText(1, phone);
    insert.bindInt64(2, now);
    TRY(insert.run());
    auto find = TRY(db->prepare(sqlText(accountQuery, "WHERE a.phone = ?1")));
    find.bindText(1, phone);
    // The insert either added the phone or found it present, so an empty result here means
    // something outside this code removed it.
    if (!TRY(find.step())) return failure(ErrorCode::internal, "the account just stored is missing");
    Account account = accountOf(find);
    TRY(tx.commit());
    return account;
}

// A missing id gives an empty optional, not a failure.
Result<std::optional<Account>> SqliteRepository::accountById(std::int64_t id) {
    auto db = TRY(m_pool->acquire());
    auto find = TRY(db->prepare(sqlText(accountQuery, "WHERE a.id = ?1")));
    find.bindInt64(1, id);
    if (!TRY(find.step())) return std::optional<Account>();
    return std::optional<Account>(accountOf(find));
}

Result<Ok> SqliteRepository::setNickname(std::int64_t accountId, const std::string& nickname) {
    auto lock = TRY(writing());
    auto db = TRY(m_pool->acquire());
    auto update = TRY(db->prepare("UPDATE accounts SET nickname = ?1 WHERE id = ?2"));
    update.bindText(1, nickname);
    update.bindInt64(2, accountId);
    return update.run();
}

// All statements commit together or not at all. Codes sent to the account's phone are marked used
// first, because that subquery needs the accounts row that the last statement deletes. Child rows
// go before the account row.
Result<Ok> SqliteRepository::deleteAccount(std::int64_t accountId) {
    auto lock = TRY(writing());
    auto db = TRY(m_pool->acquire());
    Transaction tx(*db);
    TRY(tx.begin());
    for (std::string_view statement :
         {"UPDATE sms_codes SET used = 1 WHERE phone = (SELECT phone FROM accounts WHERE id = ?1)",
          "DELETE FROM sessions WHERE account_id = ?1", "DELETE FROM settings WHERE account_id = ?1",
          "DELETE FROM work_days WHERE account_id = ?1", "DELETE FROM wishes WHERE account_id = ?1",
          "DELETE FROM avatars WHERE account_id = ?1", "DELETE FROM accounts WHERE id = ?1"}) {
        auto change = TRY(db->prepare(statement));
        change.bindInt64(1, accountId);
        TRY(change.run());
    }
    return tx.commit();
}

// A token hash already present violates the primary key and the failure is returned as is.
Result<Ok> SqliteRepository::addSession(std::int64_t accountId, const std::string& tokenHash,
                                        std::int64_t now) {
    auto lock = TRY(writing());
    auto db = TRY(m_pool->acquire());
    auto insert =
        TRY(db->prepare("INSERT INTO sessions (token_hash, account_id, created_at) VALUES (?1, ?2, ?3)"));
    insert.bindText(1, tokenHash);
    insert.bindInt64(2, accountId);
    insert.bindInt64(3, now);
    return insert.run();
}

// Only the hash is looked up, so callers must hash the token the same way addSession's caller did.
Result<std::optional<std::int64_t>> SqliteRepository::accountOfSession(const std::string& tokenHash) {
    auto db = TRY(m_pool->acquire());
    auto find = TRY(db->prepare("SELECT account_id FROM sessions WHERE token_hash = ?1"));
    find.bindText(1, tokenHash);
    if (!TRY(find.step())) return std::optional<std::int64_t>();
    return std::optional<std::int64_t>(find.columnInt64(0));
}

// Only creation times come back, oldest first. An account with no sessions gives an empty list.
Result<std::vector<SessionRecord>> SqliteRepository::sessions(std::int64_t accountId) {
    auto db = TRY(m_pool->acquire());
    auto find = TRY(db->prepare("SELECT created_at FROM sessions WHERE account_id = ?1 ORDER BY created_at"));
    find.bindInt64(1, accountId);
    std::vector<SessionRecord> result;
    while (TRY(find.step())) result.push_back({find.columnInt64(0)});
    return result;
}

Result<Ok> SqliteRepository::revokeSessions(std::int64_t accountId) {
    auto lock = TRY(writing());
    auto db = TRY(m_pool->acquire());
    auto remove = TRY(db->prepare("DELETE FROM sessions WHERE account_id = ?1"));
    remove.bindInt64(1, accountId);
    return remove.run();
}

// Rate checks, pruning and the insert run under one lock and one transaction, so two concurrent
// sends cannot both pass the limits. An empty optional means refuses rejected the send.
Result<std::optional<std::int64_t>> SqliteRepository::addCode(const SmsCodeRecord& code, std::int64_t since,
                                                              std::int64_t pruneBefore,
                                                              const SmsRefusal& refuses) {
    auto lock = TRY(writing());
    auto db = TRY(m_pool->acquire());
    Transaction tx(*db);
    TRY(tx.begin());
    SmsHistory history;
    auto byPhone = TRY(db->prepare(
        "SELECT MAX(created_at), COALESCE(SUM(created_at >= ?1), 0) FROM sms_codes WHERE phone = ?2"));
    byPhone.bindInt64(1, since);
    byPhone.bindText(2, code.phone);
    TRY(byPhone.step());
    if (!byPhone.columnIsNull(0)) history.lastSentToPhone = byPhone.columnInt64(0);
    history.sentToPhoneSince = static_cast<int>(byPhone.columnInt64(1));
    auto byAddress =
        TRY(db->prepare("SELECT COUNT(*) FROM sms_codes WHERE client_address = ?1 AND created_at >= ?2"));
    byAddress.bindText(1, code.clientAddress);
    byAddress.bindInt64(2, since);
    TRY(byAddress.step());
    history.sentFromAddressSince = static_cast<int>(byAddress.columnInt64(0));
    // Only reads have run at this point, so a refusal returns before anything is pruned or
    // inserted.
    if (refuses(history)) return std::optional<std::int64_t>();

    // Every code older than pruneBefore goes, for every phone. This keeps the table and the
    // history queries small.
    auto prune = TRY(db->prepare("DELETE FROM sms_codes WHERE created_at < ?1"));
    prune.bindInt64(1, pruneBefore);
    TRY(prune.run());
    auto insert =
        TRY(db->prepare("INSERT INTO sms_codes (phone, purpose, code_hash, salt, client_address, created_at, "
                        "expires_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)"));
    insert.bindText(1, code.phone);
    insert.bindText(2, code.purpose);
    insert.bindText(3, code.codeHash);
    insert.bindText(4, code.salt);
    insert.bindText(5, code.clientAddress);
    insert.bindInt64(6, code.createdAt);
    insert.bindInt64(7, code.expiresAt);
    TRY(insert.run());
    // The id is read before commit, on the same connection that ran the insert.
    auto id = db->lastInsertRowId();
    TRY(tx.commit());
    return std::optional<std::int64_t>(id);
}

Result<Ok> SqliteRepository::removeCode(std::int64_t codeId) {
    auto lock = TRY(writing());
    auto db = TRY(m_pool->acquire());
    auto remove = TRY(db->prepare("DELETE FROM sms_codes WHERE id = ?1"));
    remove.bindInt64(1, codeId);
    return remove.run();
}

// Only the newest code for the phone and purpose counts. If that one is used, the result is empty
// even when an older unused code exists, and asking again supersedes older codes.
Result<std::optional<StoredCode>> SqliteRepository::latestCode(const std::string& phone,
                                                               const std::string& purpose) {
    auto db = TRY(m_pool->acquire());
    auto find = TRY(db->prepare("SELECT id, code_hash, salt, attempts, expires_at, used FROM sms_codes "
                                "WHERE phone = ?1 AND purpose = ?2 ORDER BY id DESC LIMIT 1"));
    find.bindText(1, phone);
    find.bindText(2, purpose);
    // Column 5 is the used flag.
    if (!TRY(find.step()) || find.columnInt64(5) != 0) return std::optional<StoredCode>();
    return std::optional<StoredCode>(StoredCode{find.columnInt64(0), find.columnText(1), find.columnText(2),
                                                static_cast<int>(find.columnInt64(3)), find.columnInt64(4)});
}

// RETURNING yields the count after the increment. For example, 2 stored attempts give 3. An
// unknown id yields no row and the result 0.
Result<int> SqliteRepository::addCodeAttempt(std::int64_t codeId) {
    auto lock = TRY(writing());
    auto db = TRY(m_pool->acquire());
    auto update =
        TRY(db->prepare("UPDATE sms_codes SET attempts = attempts + 1 WHERE id = ?1 RETURNING attempts"));
    update.bindInt64(1, codeId);
    int attempts = TRY(update.step()) ? static_cast<int>(update.columnInt64(0)) : 0;
    // Drains the statement after the RETURNING row has been read.
    TRY(update.run());
    return attempts;
}

// The used = 0 guard makes the flag flip once. A second call, or an unknown id, changes no row and
// returns false.
Result<bool> SqliteRepository::consumeCode(std::int64_t codeId) {
    auto lock = TRY(writing());
    auto db = TRY(m_pool->acquire());
    auto update = TRY(db->prepare("UPDATE sms_codes SET used = 1 WHERE id = ?1 AND used = 0"));
    update.bindInt64(1, codeId);
    TRY(update.run());
    return db->changes() == 1;
}

Result<std::optional<SettingsRecord>> SqliteRepository::settings(std::int64_t accountId) {
    auto db = TRY(m_pool->acquire());
    auto find = TRY(db->prepare("SELECT data, revision, modified_at FROM settings WHERE account_id = ?1"));
    find.bindInt64(1, accountId);
    if (!TRY(find.step())) return std::optional<SettingsRecord>();
    return std::optional<SettingsRecord>(
        SettingsRecord{jsonColumn(find, 0), {find.columnDouble(1), find.columnDouble(2)}});
}

// The read, the decision made by resolveWrite and the upsert share one transaction, so the
// revision that is compared is the one that gets replaced.
Result<WriteOutcome<SettingsRecord>> SqliteRepository::writeSettings(std::int64_t accountId,
                                                                     const SettingsRecord& incoming,
                                                                     std::optional<double> baseRevision) {
    auto lock = TRY(writing());
    auto db = TRY(m_pool->acquire());
    Transaction tx(*db);
    TRY(tx.begin());
    std::optional<SettingsRecord> current;
    auto find = TRY(db->prepare("SELECT data, revision, modified_at FROM settings WHERE account_id = ?1"));
    find.bindInt64(1, accountId);
    if (TRY(find.step()))
        current = SettingsRecord{jsonColumn(find, 0), {find.columnDouble(1), find.columnDouble(2)}};
    // Compares the serialised JSON, so equal data is recognised regardless of how it was built, as
    // far as toJsonText writes equal values the same way.
    bool same = current && toJsonText(current->data) == toJsonText(incoming.data);
    auto outcome =
        resolveWrite(current, incoming, baseRevision, same, [&](const SettingsRecord& record) -> Result<Ok> {
            auto upsert = TRY(db->prepare(
                "INSERT INTO settings (account_id, data, revision, modified_at) VALUES (?1, ?2, ?3, ?4) "
                "ON CONFLICT (account_id) DO UPDATE SET data = excluded.data, "
                "revision = excluded.revision, modified_at = excluded.modified_at"));
            upsert.bindInt64(1, accountId);
            upsert.bindText(2, toJsonText(record.data));
            // The revision is held as a double in the stamp but stored in the INTEGER column, so
            // any fraction is dropped.
            upsert.bindInt64(3, static_cast<std::int64_t>(record.stamp.revision));
            upsert.bindDouble(4, record.stamp.modifiedAt);
            return upsert.run();
        });
    // A failed outcome returns before commit.
    if (!outcome) return outcome;
    TRY(tx.commit());
    return outcome;
}

// Both bounds are inclusive and compared as text, so dates must share one fixed-width format to
// sort and filter correctly.
Result<std::vector<WorkDayRecord>>
SqliteRepository::workDays(std::int64_t accountId, const std::string& fromDate, const std::string& toDate) {
    auto db = TRY(m_pool->acquire());
    auto find = TRY(db->prepare(
        sqlText("SELECT ", workDayColumns,
                " FROM work_days WHERE account_id = ?1 AND day >= ?2 AND day <= ?3 ORDER BY day")));
    find.bindInt64(1, accountId);
    find.bindText(2, fromDate);
    find.bindText(3, toDate);
    return workDayRows(find);
}

Result<std::vector<WorkDayRecord>> SqliteRepository::allWorkDays(std::int64_t accountId) {
    auto db = TRY(m_pool->acquire());
    auto find = TRY(db->prepare(
        sqlText("SELECT ", workDayColumns, " FROM work_days WHERE account_id = ?1 ORDER BY day")));
    find.bindInt64(1, accountId);
    return workDayRows(find);
}

// Same flow as writeSettings, keyed by account and day. The record counts as unchanged only when
// both minutes and billing match.
Result<WriteOutcome<WorkDayRecord>> SqliteRepository::writeWorkDay(std::int64_t accountId,
                                                                   const WorkDayRecord& incoming,
                                                                   std::optional<double> baseRevision) {
    auto lock = TRY(writing());
    auto db = TRY(m_pool->acquire());
    Transaction tx(*db);
    TRY(tx.begin());
    std::optional<WorkDayRecord> current;
    auto find = TRY(db->prepare(
        sqlText("SELECT ", workDayColumns, " FROM work_days WHERE account_id = ?1 AND day = ?2")));
    find.bindInt64(1, accountId);
    find.bindText(2, incoming.date);
    if (TRY(find.step())) current = workDayOf(find);
    bool same = current && current->minutes == incoming.minutes &&
                toJsonText(current->billing) == toJsonText(incoming.billing);
    auto outcome =
        resolveWrite(current, incoming, baseRevision, same, [&](const WorkDayRecord& record) -> Result<Ok> {
            auto upsert = TRY(db->prepare(
                "INSERT INTO work_days (account_id, day, minutes, billing, revision, modified_at) "
                "VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT (account_id, day) DO UPDATE SET "
                "minutes = excluded.minutes, billing = excluded.billing, "
                "revision = excluded.revision, modified_at = excluded.modified_at"));
            upsert.bindInt64(1, accountId);
            upsert.bindText(2, record.date);
            upsert.bindDouble(3, record.minutes);
            // A null billing is stored as SQL NULL rather than as the text null.
            bindJsonOrNull(upsert, 4, record.billing);
            upsert.bindInt64(5, static_cast<std::int64_t>(record.stamp.revision));
            upsert.bindDouble(6, record.stamp.modifiedAt);
            return upsert.run();
        });
    if (!outcome) return outcome;
    TRY(tx.commit());
    return outcome;
}

// Ordering by id returns wishes in insertion order.
Result<std::vector<WishRecord>> SqliteRepository::wishes(std::int64_t accountId) {
    auto db = TRY(m_pool->acquire());
    auto find =
        TRY(db->prepare(sqlText("SELECT ", wishColumns, " FROM wishes WHERE account_id = ?1 ORDER BY id")));
    find.bindInt64(1, accountId);
    std::vector<WishRecord> result;
    while (TRY(find.step())) result.push_back(wishOf(find));
    return result;
}

// With a client id, a repeated add hits the unique key, inserts nothing and returns the wish
// stored the first time. Without one, client_id is NULL, which never collides, so every call adds
// a row.
Result<WishRecord> SqliteRepository::addWish(std::int64_t accountId, const WishRecord& wish) {
    auto lock = TRY(writing());
    auto db = TRY(m_pool->acquire());
    Transaction tx(*db);
    TRY(tx.begin());
    auto insert = TRY(db->prepare(
        "INSERT INTO wishes (account_id, client_id, name, price, done) VALUES (?1, ?2, ?3, ?4, ?5) "
        "ON CONFLICT (account_id, client_id) DO NOTHING"));
    insert.bindInt64(1, accountId);
    if (wish.clientId.empty())
        insert.bindNull(2);
    else
        insert.bindText(2, wish.clientId);
    insert.bindText(3, wish.name);
    insert.bindDouble(4, wish.price);
    insert.bindInt64(5, wish.done ? 1 : 0);
    TRY(insert.run());
    auto find = TRY(db->prepare(sqlText("SELECT ", wishColumns, " FROM wishes WHERE account_id = ?1 AND ") +
                                (wish.clientId.empty() ? "id = ?2" : "client_id = ?2")));
    find.bindInt64(1, accountId);
    if (wish.clientId.empty())
        find.bindInt64(2, db->lastInsertRowId());
    else
        find.bindText(2, wish.clientId);
    if (!TRY(find.step())) return failure(ErrorCode::internal, "the wish just stored is missing");
    auto stored = wishOf(find);
    TRY(tx.commit());
    return stored;
}

Result<std::optional<std::int64_t>> SqliteRepository::wishIdOfClientId(std::int64_t accountId,
                                                                       const std::string& clientId) {
    auto db = TRY(m_pool->acquire());
    auto find = TRY(db->prepare("SELECT id FROM wishes WHERE account_id = ?1 AND client_id = ?2"));
    find.bindInt64(1, accountId);
    find.bindText(2, clientId);
    if (!TRY(find.step())) return std::optional<std::int64_t>();
    return std::optional<std::int64_t>(find.columnInt64(0));
}

// A NULL parameter makes COALESCE keep the stored value, so only the fields set in the patch
// change. A wish id that belongs to another account matches no row and gives an empty result.
Result<std::optional<WishRecord>> SqliteRepository::updateWish(std::int64_t accountId, std::int64_t wishId,
                                                               const WishPatch& patch) {
    auto lock = TRY(writing());
    auto db = TRY(m_pool->acquire());
    auto update =
        TRY(db->prepare(sqlText("UPDATE wishes SET name = COALESCE(?1, name), price = COALESCE(?2, price), "
                                "done = COALESCE(?3, done) WHERE account_id = ?4 AND id = ?5 RETURNING ",
                                wishColumns)));
    if (patch.name)
        update.bindText(1, *patch.name);
    else
        update.bindNull(1);
    if (patch.price)
        update.bindDouble(2, *patch.price);
    else
        update.bindNull(2);
    if (patch.done)
        update.bindInt64(3, *patch.done ? 1 : 0);
    else
        update.bindNull(3);
    update.bindInt64(4, accountId);
    update.bindInt64(5, wishId);
    std::optional<WishRecord> result;
    if (TRY(update.step())) result = wishOf(update);
    // Drains the statement after the RETURNING row has been read.
    TRY(update.run());
    return result;
}

// Returns true only when a row belonging to this account was deleted.
Result<bool> SqliteRepository::removeWish(std::int64_t accountId, std::int64_t wishId) {
    auto lock = TRY(writing());
    auto db = TRY(m_pool->acquire());
    auto remove = TRY(db->prepare("DELETE FROM wishes WHERE account_id = ?1 AND id = ?2"));
    remove.bindInt64(1, accountId);
    remove.bindInt64(2, wishId);
    TRY(remove.run());
    return db->changes() == 1;
}

// Replaces any earlier avatar of the account, key included. A key already held by another account
// breaks the unique constraint and fails.
Result<Ok> SqliteRepository::setAvatar(std::int64_t accountId, const std::string& key,
                                       const AvatarRecord& avatar) {
    auto lock = TRY(writing());
    auto db = TRY(m_pool->acquire());
    auto upsert =
        TRY(db->prepare("INSERT INTO avatars (account_id, key, content_type, bytes) VALUES (?1, ?2, ?3, ?4) "
                        "ON CONFLICT (account_id) DO UPDATE SET key = excluded.key, "
                        "content_type = excluded.content_type, bytes = excluded.bytes"));
    upsert.bindInt64(1, accountId);
    upsert.bindText(2, key);
    upsert.bindText(3, avatar.contentType);
    upsert.bindBlob(4, avatar.bytes);
    return upsert.run();
}

// Looks up by key alone, with no account check. An unknown key gives an empty optional.
Result<std::optional<AvatarRecord>> SqliteRepository::avatarByKey(const std::string& key) {
    auto db = TRY(m_pool->acquire());
    auto find = TRY(db->prepare("SELECT content_type, bytes FROM avatars WHERE key = ?1"));
    find.bindText(1, key);
    if (!TRY(find.step())) return std::optional<AvatarRecord>();
    return std::optional<AvatarRecord>(AvatarRecord{find.columnText(0), find.columnBlob(1)});
}

} // namespace wt::service
