/*
 * Stores accounts, sessions, SMS codes, settings, work days, wishes and avatars for the service in
 * PostgreSQL, with one method per repository operation, each written as a lambda over a
 * `PgConnection`. Each method runs its lambda through `withConnection`, which borrows a pooled
 * connection and drops it when a failure left it broken, or through `inTransaction`, which wraps
 * that in a transaction and retries aborted conflicts. `open` brings the schema up to date with
 * `migrate` before the repository is handed out, so every later query can rely on all tables in
 * `migrations`. Small helpers turn result rows into records in the column order of the shared
 * column lists.
 */
#include "service/postgres_repository.hpp"

#include "service/connection_pool.hpp"
#include "service/pg_connection.hpp"

#include <array>
#include <string_view>
#include <type_traits>
#include <utility>

namespace wt::service {
namespace {

// Each entry brings the schema from the version before it to its own number; never edit one that
// has shipped, append a new one. JSON is kept as text so members keep the order they came in.
constexpr std::array<std::string_view, 2> migrations = {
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
    // One row that the health check rewrites, so a database that cannot write fails the check.
    "CREATE TABLE health_check (id INTEGER PRIMARY KEY, checked_at BIGINT NOT NULL);",
};

// Any number that is not taken by another program's advisory lock on the same database.
constexpr std::int64_t migrationLock = 0x5741474554494b;
// Differs from `migrationLock`, so a schema migration and the SMS code check never wait on each
// other's advisory lock.
constexpr std::int64_t smsCodeLock = 0x5741474554494c;

// Applies every entry of `migrations` not yet recorded, all in one transaction, so a failed step
// leaves neither its tables nor its version row behind.
Result<Ok> migrate(PgConnection& db) {
    PgTransaction tx(db);
    TRY(tx.begin());
    // The transaction-scoped advisory lock makes instances that start together migrate one after
    // another; the second then reads the version the first recorded and has nothing left to do.
    TRY(db.exec("SELECT pg_advisory_xact_lock($1)", {PgParam::of(migrationLock)}));
    TRY(db.execScript("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)"));
    // An empty table gives 0 through COALESCE, so a fresh database runs both entries; one recorded
    // at 1 runs only `migrations[1]` and records 2.
    auto recorded = TRY(db.exec("SELECT COALESCE(MAX(version), 0) FROM schema_version"));
    auto version = static_cast<std::size_t>(recorded.integer(0, 0));
    // A recorded version above the number of entries here comes from schema this code does not
    // know, so it refuses rather than run against it.
    if (version > migrations.size())
        return failure(ErrorCode::failedPrecondition,
                       "the database was made by a newer wagetick-service (schema " +
                           std::to_string(version) + ")");
    // Each applied entry records its own number, so MAX(version) names the last one that ran.
    for (; version < migrations.size(); ++version) {
        TRY(db.execScript(migrations[version]));
        TRY(db.exec("INSERT INTO schema_version (version) VALUES ($1)",
                    {PgParam::of(static_cast<std::int64_t>(version + 1))}));
    }
    return tx.commit();
}

// SQL NULL and text that does not parse both come back as a JSON null, so a stored value never
// makes a read fail.
Json jsonColumn(const PgResult& result, int row, int column) {
    if (result.isNull(row, column)) return nullptr;
    auto parsed = parseJson(result.text(row, column));
    return parsed ? std::move(*parsed) : Json(nullptr);
}

// The reverse of `jsonColumn`: a JSON null is stored as SQL NULL rather than as the text of a
// null.
PgParam jsonParam(const Json& value) {
    return value.is_null() ? PgParam::null() : PgParam::of(toJsonText(value));
}

// Reads row 0 only; the positions match `accountQuery`: id, phone, nickname, avatar key (empty
// when there is no avatar) and creation time.
Account accountOf(const PgResult& r) {
    return {r.integer(0, 0), r.text(0, 1), r.text(0, 2), r.text(0, 3), r.integer(0, 4)};
}

// Positions follow `workDayColumns`; revision and modified_at both go into the stamp as doubles,
// revision coming from a BIGINT column.
WorkDayRecord workDayOf(const PgResult& r, int row) {
    return {r.text(row, 0), r.real(row, 1), jsonColumn(r, row, 2), {r.real(row, 3), r.real(row, 4)}};
}

std::vector<WorkDayRecord> workDaysOf(const PgResult& r) {
    std::vector<WorkDayRecord> result;
    for (int row = 0; row < r.rows(); ++row) result.push_back(workDayOf(r, row));
    return result;
}

// Positions follow `wishColumns`, whose COALESCE turns a null client id into an empty string.
WishRecord wishOf(const PgResult& r, int row) {
    return {r.integer(row, 0), r.text(row, 1), r.text(row, 2), r.real(row, 3), r.flag(row, 4)};
}

// Ends with a space so a WHERE clause can be appended directly; the LEFT JOIN keeps accounts
// without an avatar.
constexpr std::string_view accountQuery =
    "SELECT a.id, a.phone, a.nickname, COALESCE(v.key, ''), a.created_at "
    "FROM accounts a LEFT JOIN avatars v ON v.account_id = a.id ";
constexpr std::string_view wishColumns = "id, COALESCE(client_id, ''), name, price, done";
constexpr std::string_view workDayColumns = "day, minutes, billing, revision, modified_at";

// Plain concatenation of fixed SQL pieces; the third piece is empty when left out.
std::string sql(std::string_view a, std::string_view b, std::string_view c = {}) {
    return std::string(a) + std::string(b) + std::string(c);
}

} // namespace

// The return type is whatever `work` returns, so each caller keeps its own `Result` type.
template <typename F>
auto PostgresRepository::withConnection(F&& work) -> decltype(work(std::declval<PgConnection&>())) {
    // A pool that cannot give a connection fails the call before `work` runs.
    auto db = TRY(m_pool->acquire());
    auto result = work(*db);
    // Only a failed call on a connection marked broken discards it; a statement error on a healthy
    // connection leaves it to be used again.
    if (!result && db->broken()) db.discard();
    return result;
}

// Each attempt reruns `work` in full on a freshly borrowed connection, so `work` must not depend
// on side effects from an earlier attempt.
template <typename F>
auto PostgresRepository::inTransaction(F&& work) -> decltype(work(std::declval<PgConnection&>())) {
    using Answer = decltype(work(std::declval<PgConnection&>()));
    // A conflict with a concurrent transaction (aborted) resolves on a fresh attempt, which sees
    // the other writer's row.
    for (int attempt = 1;; ++attempt) {
        // The `PgTransaction` rolls back when the lambda leaves without `commit`, whether `begin`,
        // `work` or `commit` failed.
        auto result = withConnection([&](PgConnection& db) -> Answer {
            PgTransaction tx(db);
            TRY(tx.begin());
            auto value = TRY(work(db));
            TRY(tx.commit());
            return value;
        });
        // Stops on success, on any code other than aborted, or after the fifth attempt: for
        // example aborted, aborted, success returns the third result, while five aborted attempts
        // return the fifth error.
        if (result || attempt >= 5 || result.error().code != ErrorCode::aborted) return result;
    }
}

// Migration happens here, before the caller gets the repository; if it fails, the repository is
// destroyed and the failure is returned.
Result<std::unique_ptr<PostgresRepository>>
PostgresRepository::open(std::string conninfo, std::size_t connections, PgTimeouts timeouts) {
    std::unique_ptr<PostgresRepository> repository(
        new PostgresRepository(std::move(conninfo), connections, timeouts));
    TRY(repository->withConnection([](PgConnection& db) { return migrate(db); }));
    return repository;
}

// The pool receives a factory that opens connections with the given timeouts, a check that an idle
// connection is `usable`, the connection count and the statement timeout.
PostgresRepository::PostgresRepository(std::string conninfo, std::size_t connections, PgTimeouts timeouts)
    : m_conninfo(std::move(conninfo)),
      m_pool(std::make_unique<ConnectionPool<PgConnection>>(
          [c = m_conninfo, timeouts] { return PgConnection::connect(c, timeouts); },
          [](PgConnection& connection) { return connection.usable(); }, connections, timeouts.statement)) {}

PostgresRepository::~PostgresRepository() = default;

// The upsert keeps at most one row (id 1) and always writes, so a database that accepts
// connections but not writes fails the check.
Result<Ok> PostgresRepository::checkHealth(std::int64_t now) {
    return withConnection([&](PgConnection& db) -> Result<Ok> {
        TRY(db.exec("INSERT INTO health_check (id, checked_at) VALUES (1, $1) "
                    "ON CONFLICT (id) DO UPDATE SET checked_at = excluded.checked_at",
                    {PgParam::of(now)}));
        return Ok{};
    });
}

// Two statements without a transaction: ON CONFLICT DO NOTHING lets a concurrent caller's insert
// stand, and the following SELECT reads whichever row holds the phone.
Result<Account> PostgresRepository::findOrCreateAccount(const std::string& phone, std::int64_t now) {
    return withConnection([&](PgConnection& db) -> Result<Account> {
        TRY(db.exec("INSERT INTO accounts (phone, created_at) VALUES ($1, $2) ON CONFLICT (phone) DO NOTHING",
                    {PgParam::of(phone), PgParam::of(now)}));
        auto r = TRY(db.exec(sql(accountQuery, "WHERE a.phone = $1"), {PgParam::of(phone)}));
        // Reached only when the row went away between the insert and the select.
        if (r.rows() == 0) return failure(ErrorCode::internal, "the account just stored is missing");
        return accountOf(r);
    });
}

Result<std::optional<Account>> PostgresRepository::accountById(std::int64_t id) {
    return withConnection([&](PgConnection& db) -> Result<std::optional<Account>> {
        auto r = TRY(db.exec(sql(accountQuery, "WHERE a.id = $1"), {PgParam::of(id)}));
        if (r.rows() == 0) return std::optional<Account>();
        return std::optional<Account>(accountOf(r));
    });
}

// Changes no row and still succeeds when the account id does not exist.
Result<Ok> PostgresRepository::setNickname(std::int64_t accountId, const std::string& nickname) {
    return withConnection([&](PgConnection& db) -> Result<Ok> {
        TRY(db.exec("UPDATE accounts SET nickname = $1 WHERE id = $2",
                    {PgParam::of(nickname), PgParam::of(accountId)}));
        return Ok{};
    });
}

// Everything runs in one transaction, so the account and its data disappear together or not at
// all.
Result<Ok> PostgresRepository::deleteAccount(std::int64_t accountId) {
    return inTransaction([&](PgConnection& db) -> Result<Ok> {
        // The sms_codes update must come before the final DELETE, because it finds the phone
        // through the accounts row which that statement removes.
        for (std::string_view statement :
             {"UPDATE sms_codes SET used = TRUE WHERE phone = (SELECT phone FROM accounts WHERE id = $1)",
              "DELETE FROM sessions WHERE account_id = $1", "DELETE FROM settings WHERE account_id = $1",
              "DELETE FROM work_days WHERE account_id = $1", "DELETE FROM wishes WHERE account_id = $1",
              "DELETE FROM avatars WHERE account_id = $1", "DELETE FROM accounts WHERE id = $1"})
            TRY(db.exec(statement, {PgParam::of(accountId)}));
        return Ok{};
    });
}

// `token_hash` is the primary key, so a hash already stored fails the insert with a unique
// violation.
Result<Ok> PostgresRepository::addSession(std::int64_t accountId, const std::string& tokenHash,
                                          std::int64_t now) {
    return withConnection([&](PgConnection& db) -> Result<Ok> {
        TRY(db.exec("INSERT INTO sessions (token_hash, account_id, created_at) VALUES ($1, $2, $3)",
                    {PgParam::of(tokenHash), PgParam::of(accountId), PgParam::of(now)}));
        return Ok{};
    });
}

Result<std::optional<std::int64_t>> PostgresRepository::accountOfSession(const std::string& tokenHash) {
    return withConnection([&](PgConnection& db) -> Result<std::optional<std::int64_t>> {
        auto r =
            TRY(db.exec("SELECT account_id FROM sessions WHERE token_hash = $1", {PgParam::of(tokenHash)}));
        if (r.rows() == 0) return std::optional<std::int64_t>();
        return std::optional<std::int64_t>(r.integer(0, 0));
    });
}

// Returns only creation times, oldest first, not the token hashes.
Result<std::vector<SessionRecord>> PostgresRepository::sessions(std::int64_t accountId) {
    return withConnection([&](PgConnection& db) -> Result<std::vector<SessionRecord>> {
        auto r = TRY(db.exec("SELECT created_at FROM sessions WHERE account_id = $1 ORDER BY created_at",
                             {PgParam::of(accountId)}));
        std::vector<SessionRecord> result;
        for (int row = 0; row < r.rows(); ++row) result.push_back({r.integer(row, 0)});
        return result;
    });
}

Result<Ok> PostgresRepository::revokeSessions(std::int64_t accountId) {
    return withConnection([&](PgConnection& db) -> Result<Ok> {
        TRY(db.exec("DELETE FROM sessions WHERE account_id = $1", {PgParam::of(accountId)}));
        return Ok{};
    });
}

// Decides, under one lock, whether a new SMS code may be stored; returns its id, or an empty
// optional when `refuses` says no.
Result<std::optional<std::int64_t>> PostgresRepository::addCode(const SmsCodeRecord& code, std::int64_t since,
                                                                std::int64_t pruneBefore,
                                                                const SmsRefusal& refuses) {
    return inTransaction([&](PgConnection& db) -> Result<std::optional<std::int64_t>> {
        // Instances share the database, so only a lock in it keeps two of them from judging the same
        // history at once; codes are few, so one lock for all of them costs nothing.
        TRY(db.exec("SELECT pg_advisory_xact_lock($1)", {PgParam::of(smsCodeLock)}));
        // Both aggregate queries always give exactly one row, so reading row 0 needs no row check.
        SmsHistory history;
        auto byPhone =
            TRY(db.exec("SELECT MAX(created_at), COUNT(*) FILTER (WHERE created_at >= $1) FROM sms_codes "
                        "WHERE phone = $2",
                        {PgParam::of(since), PgParam::of(code.phone)}));
        // MAX is NULL when the phone never had a code, and then `lastSentToPhone` stays unset.
        if (!byPhone.isNull(0, 0)) history.lastSentToPhone = byPhone.integer(0, 0);
        history.sentToPhoneSince = static_cast<int>(byPhone.integer(0, 1));
        auto byAddress =
            TRY(db.exec("SELECT COUNT(*) FROM sms_codes WHERE client_address = $1 AND created_at >= $2",
                        {PgParam::of(code.clientAddress), PgParam::of(since)}));
        history.sentFromAddressSince = static_cast<int>(byAddress.integer(0, 0));
        // A refusal still commits the transaction; nothing was written, and the lock is released.
        if (refuses(history)) return std::optional<std::int64_t>();

        // Pruning runs only after the history was read, so codes older than `pruneBefore` still
        // counted toward the limits just checked.
        TRY(db.exec("DELETE FROM sms_codes WHERE created_at < $1", {PgParam::of(pruneBefore)}));
        auto inserted = TRY(db.exec(
            "INSERT INTO sms_codes (phone, purpose, code_hash, salt, client_address, created_at, expires_at) "
            "VALUES ($1, $2, $3, $4, $5, $6, $7) RETURNING id",
            {PgParam::of(code.phone), PgParam::of(code.purpose), PgParam::of(code.codeHash),
             PgParam::of(code.salt), PgParam::of(code.clientAddress), PgParam::of(code.createdAt),
             PgParam::of(code.expiresAt)}));
        return std::optional<std::int64_t>(inserted.integer(0, 0));
    });
}

// Deletes by id alone and succeeds even when no such code exists.
Result<Ok> PostgresRepository::removeCode(std::int64_t codeId) {
    return withConnection([&](PgConnection& db) -> Result<Ok> {
        TRY(db.exec("DELETE FROM sms_codes WHERE id = $1", {PgParam::of(codeId)}));
        return Ok{};
    });
}

// Only the newest code for the phone and purpose counts: when it is used, an older unused code is
// not returned.
Result<std::optional<StoredCode>> PostgresRepository::latestCode(const std::string& phone,
                                                                 const std::string& purpose) {
    return withConnection([&](PgConnection& db) -> Result<std::optional<StoredCode>> {
        // Ordering by id follows insertion, since ids come from a BIGSERIAL.
        auto r = TRY(db.exec("SELECT id, code_hash, salt, attempts, expires_at, used FROM sms_codes "
                             "WHERE phone = $1 AND purpose = $2 ORDER BY id DESC LIMIT 1",
                             {PgParam::of(phone), PgParam::of(purpose)}));
        if (r.rows() == 0 || r.flag(0, 5)) return std::optional<StoredCode>();
        return std::optional<StoredCode>(StoredCode{r.integer(0, 0), r.text(0, 1), r.text(0, 2),
                                                    static_cast<int>(r.integer(0, 3)), r.integer(0, 4)});
    });
}

// The increment and the read are one statement, so concurrent attempts each see a distinct count;
// a missing code gives 0.
Result<int> PostgresRepository::addCodeAttempt(std::int64_t codeId) {
    return withConnection([&](PgConnection& db) -> Result<int> {
        auto r = TRY(db.exec("UPDATE sms_codes SET attempts = attempts + 1 WHERE id = $1 RETURNING attempts",
                             {PgParam::of(codeId)}));
        return r.rows() ? static_cast<int>(r.integer(0, 0)) : 0;
    });
}

// True only for the caller whose update flipped `used`; a concurrent second caller waits for the
// row, then finds it used and gets false.
Result<bool> PostgresRepository::consumeCode(std::int64_t codeId) {
    return withConnection([&](PgConnection& db) -> Result<bool> {
        auto r = TRY(
            db.exec("UPDATE sms_codes SET used = TRUE WHERE id = $1 AND NOT used", {PgParam::of(codeId)}));
        return r.affected() == 1;
    });
}

// Returns an empty optional when the account has never stored settings.
Result<std::optional<SettingsRecord>> PostgresRepository::settings(std::int64_t accountId) {
    return withConnection([&](PgConnection& db) -> Result<std::optional<SettingsRecord>> {
        auto r = TRY(db.exec("SELECT data, revision, modified_at FROM settings WHERE account_id = $1",
                             {PgParam::of(accountId)}));
        if (r.rows() == 0) return std::optional<SettingsRecord>();
        return std::optional<SettingsRecord>(
            SettingsRecord{jsonColumn(r, 0, 0), {r.real(0, 1), r.real(0, 2)}});
    });
}

// Reads the current row under lock and hands it, the incoming record, the base revision and
// whether the data is unchanged to `resolveWrite`, which gets a writer for the record to store.
Result<WriteOutcome<SettingsRecord>> PostgresRepository::writeSettings(std::int64_t accountId,
                                                                       const SettingsRecord& incoming,
                                                                       std::optional<double> baseRevision) {
    return inTransaction([&](PgConnection& db) -> Result<WriteOutcome<SettingsRecord>> {
        std::optional<SettingsRecord> current;
        // FOR UPDATE locks an existing row until commit; when there is no row, nothing is locked,
        // which the plain INSERT below covers.
        auto r =
            TRY(db.exec("SELECT data, revision, modified_at FROM settings WHERE account_id = $1 FOR UPDATE",
                        {PgParam::of(accountId)}));
        if (r.rows()) current = SettingsRecord{jsonColumn(r, 0, 0), {r.real(0, 1), r.real(0, 2)}};
        // Compares the JSON as serialized text, so two objects with the same members in a
        // different order count as different.
        bool same = current && toJsonText(current->data) == toJsonText(incoming.data);
        // Captured before `resolveWrite` so the writer knows whether to UPDATE the existing row or
        // INSERT a new one.
        bool exists = current.has_value();
        return resolveWrite(
            current, incoming, baseRevision, same, [&](const SettingsRecord& record) -> Result<Ok> {
                // The revision is kept as a double in the stamp and stored as a BIGINT, so it is
                // cast to an integer here.
                std::vector<PgParam> params{PgParam::of(accountId), PgParam::of(toJsonText(record.data)),
                                            PgParam::of(static_cast<std::int64_t>(record.stamp.revision)),
                                            PgParam::of(record.stamp.modifiedAt)};
                // A plain INSERT: when another writer created the row meanwhile, the unique violation
                // restarts the transaction, which then sees that row and applies the rule to it.
                if (exists)
                    TRY(db.exec("UPDATE settings SET data = $2, revision = $3, modified_at = $4 WHERE "
                                "account_id = $1",
                                params));
                else
                    TRY(db.exec("INSERT INTO settings (account_id, data, revision, modified_at) VALUES ($1, "
                                "$2, $3, $4)",
                                params));
                return Ok{};
            });
    });
}

// Both bounds are inclusive and compared as text, so the range and order follow string order of
// `day`.
Result<std::vector<WorkDayRecord>>
PostgresRepository::workDays(std::int64_t accountId, const std::string& fromDate, const std::string& toDate) {
    return withConnection([&](PgConnection& db) -> Result<std::vector<WorkDayRecord>> {
        auto r =
            TRY(db.exec(sql("SELECT ", workDayColumns,
                            " FROM work_days WHERE account_id = $1 AND day >= $2 AND day <= $3 ORDER BY day"),
                        {PgParam::of(accountId), PgParam::of(fromDate), PgParam::of(toDate)}));
        return workDaysOf(r);
    });
}

Result<std::vector<WorkDayRecord>> PostgresRepository::allWorkDays(std::int64_t accountId) {
    return withConnection([&](PgConnection& db) -> Result<std::vector<WorkDayRecord>> {
        auto r =
            TRY(db.exec(sql("SELECT ", workDayColumns, " FROM work_days WHERE account_id = $1 ORDER BY day"),
                        {PgParam::of(accountId)}));
        return workDaysOf(r);
    });
}

// Works like `writeSettings`, keyed by account and day instead of account alone.
Result<WriteOutcome<WorkDayRecord>> PostgresRepository::writeWorkDay(std::int64_t accountId,
                                                                     const WorkDayRecord& incoming,
                                                                     std::optional<double> baseRevision) {
    // The plain INSERT here relies on the same retry as in `writeSettings`: a row created
    // meanwhile violates the primary key and the transaction is retried.
    return inTransaction([&](PgConnection& db) -> Result<WriteOutcome<WorkDayRecord>> {
        std::optional<WorkDayRecord> current;
        auto r = TRY(db.exec(
            sql("SELECT ", workDayColumns, " FROM work_days WHERE account_id = $1 AND day = $2 FOR UPDATE"),
            {PgParam::of(accountId), PgParam::of(incoming.date)}));
        if (r.rows()) current = workDayOf(r, 0);
        // Minutes must match exactly as doubles, and billing is compared as serialized JSON, where
        // null against null counts as the same.
        bool same = current && current->minutes == incoming.minutes &&
                    toJsonText(current->billing) == toJsonText(incoming.billing);
        bool exists = current.has_value();
        return resolveWrite(
            current, incoming, baseRevision, same, [&](const WorkDayRecord& record) -> Result<Ok> {
                std::vector<PgParam> params{PgParam::of(accountId),
                                            PgParam::of(record.date),
                                            PgParam::of(record.minutes),
                                            jsonParam(record.billing),
                                            PgParam::of(static_cast<std::int64_t>(record.stamp.revision)),
                                            PgParam::of(record.stamp.modifiedAt)};
                if (exists)
                    TRY(db.exec(
                        "UPDATE work_days SET minutes = $3, billing = $4, revision = $5, modified_at = $6 "
                        "WHERE account_id = $1 AND day = $2",
                        params));
                else
                    TRY(db.exec(
                        "INSERT INTO work_days (account_id, day, minutes, billing, revision, modified_at) "
                        "VALUES ($1, $2, $3, $4, $5, $6)",
                        params));
                return Ok{};
            });
    });
}

// Ordered by id, which follows insertion order.
Result<std::vector<WishRecord>> PostgresRepository::wishes(std::int64_t accountId) {
    return withConnection([&](PgConnection& db) -> Result<std::vector<WishRecord>> {
        auto r = TRY(db.exec(sql("SELECT ", wishColumns, " FROM wishes WHERE account_id = $1 ORDER BY id"),
                             {PgParam::of(accountId)}));
        std::vector<WishRecord> result;
        for (int row = 0; row < r.rows(); ++row) result.push_back(wishOf(r, row));
        return result;
    });
}

// Makes adding idempotent per client id: a repeated add returns the wish stored earlier instead of
// a second one.
Result<WishRecord> PostgresRepository::addWish(std::int64_t accountId, const WishRecord& wish) {
    return inTransaction([&](PgConnection& db) -> Result<WishRecord> {
        // An empty client id is stored as NULL, and NULLs never collide under the unique
        // constraint, so such a wish is always inserted.
        std::vector<PgParam> params{PgParam::of(accountId),
                                    wish.clientId.empty() ? PgParam::null() : PgParam::of(wish.clientId),
                                    PgParam::of(wish.name), PgParam::of(wish.price), PgParam::of(wish.done)};
        auto inserted =
            TRY(db.exec(sql("INSERT INTO wishes (account_id, client_id, name, price, done) "
                            "VALUES ($1, $2, $3, $4, $5) ON CONFLICT (account_id, client_id) DO NOTHING "
                            "RETURNING ",
                            wishColumns),
                        params));
        // ON CONFLICT DO NOTHING with RETURNING yields no row on a conflict, so the earlier wish
        // is looked up instead.
        if (inserted.rows()) return wishOf(inserted, 0);
        auto earlier =
            TRY(db.exec(sql("SELECT ", wishColumns, " FROM wishes WHERE account_id = $1 AND client_id = $2"),
                        {PgParam::of(accountId), PgParam::of(wish.clientId)}));
        // The conflicting row was deleted after the insert saw it; aborted makes `inTransaction`
        // retry, and the retry can insert it afresh.
        if (earlier.rows() == 0)
            return failure(ErrorCode::aborted, "the wish of this client id went away meanwhile");
        return wishOf(earlier, 0);
    });
}

Result<std::optional<std::int64_t>> PostgresRepository::wishIdOfClientId(std::int64_t accountId,
                                                                         const std::string& clientId) {
    return withConnection([&](PgConnection& db) -> Result<std::optional<std::int64_t>> {
        auto r = TRY(db.exec("SELECT id FROM wishes WHERE account_id = $1 AND client_id = $2",
                             {PgParam::of(accountId), PgParam::of(clientId)}));
        if (r.rows() == 0) return std::optional<std::int64_t>();
        return std::optional<std::int64_t>(r.integer(0, 0));
    });
}

// A field left out of the patch is sent as NULL, and COALESCE then keeps the stored value;
// matching on the account id too keeps one account from changing another's wish.
Result<std::optional<WishRecord>> PostgresRepository::updateWish(std::int64_t accountId, std::int64_t wishId,
                                                                 const WishPatch& patch) {
    return withConnection([&](PgConnection& db) -> Result<std::optional<WishRecord>> {
        // The parameters are sent as text, so the casts tell the server the types of $2 and $3
        // inside COALESCE.
        auto r = TRY(db.exec(
            sql("UPDATE wishes SET name = COALESCE($1, name), price = COALESCE($2::double precision, price), "
                "done = COALESCE($3::boolean, done) WHERE account_id = $4 AND id = $5 RETURNING ",
                wishColumns),
            {patch.name ? PgParam::of(*patch.name) : PgParam::null(),
             patch.price ? PgParam::of(*patch.price) : PgParam::null(),
             patch.done ? PgParam::of(*patch.done) : PgParam::null(), PgParam::of(accountId),
             PgParam::of(wishId)}));
        // No row means no wish with that id belongs to the account.
        if (r.rows() == 0) return std::optional<WishRecord>();
        return std::optional<WishRecord>(wishOf(r, 0));
    });
}

// False when no wish with that id belongs to the account.
Result<bool> PostgresRepository::removeWish(std::int64_t accountId, std::int64_t wishId) {
    return withConnection([&](PgConnection& db) -> Result<bool> {
        auto r = TRY(db.exec("DELETE FROM wishes WHERE account_id = $1 AND id = $2",
                             {PgParam::of(accountId), PgParam::of(wishId)}));
        return r.affected() == 1;
    });
}

// Replaces any avatar the account had; `key` is unique across all avatars, so a key held by
// another account fails with a unique violation.
Result<Ok> PostgresRepository::setAvatar(std::int64_t accountId, const std::string& key,
                                         const AvatarRecord& avatar) {
    return withConnection([&](PgConnection& db) -> Result<Ok> {
        // The image goes as a binary parameter for the bytea column, so its bytes are not read as
        // text.
        TRY(db.exec("INSERT INTO avatars (account_id, key, content_type, bytes) VALUES ($1, $2, $3, $4) "
                    "ON CONFLICT (account_id) DO UPDATE SET key = excluded.key, content_type = "
                    "excluded.content_type, "
                    "bytes = excluded.bytes",
                    {PgParam::of(accountId), PgParam::of(key), PgParam::of(avatar.contentType),
                     PgParam::bytes(avatar.bytes)}));
        return Ok{};
    });
}

// Looks up by key alone, not by account.
Result<std::optional<AvatarRecord>> PostgresRepository::avatarByKey(const std::string& key) {
    return withConnection([&](PgConnection& db) -> Result<std::optional<AvatarRecord>> {
        auto r = TRY(db.exec("SELECT content_type, bytes FROM avatars WHERE key = $1", {PgParam::of(key)}));
        if (r.rows() == 0) return std::optional<AvatarRecord>();
        // Decoding the bytea column can itself fail, and that failure is returned.
        auto bytes = TRY(r.bytes(0, 1));
        return std::optional<AvatarRecord>(AvatarRecord{r.text(0, 0), std::move(bytes)});
    });
}

} // namespace wt::service
