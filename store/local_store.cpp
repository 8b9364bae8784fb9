/*
 * Keeps the app's records as JSON texts in one SQLite key-value table, plus an outbox table. The
 * file can be opened for writing, which creates the folder and file and then migrates the schema,
 * or read-only for inspection. Every read fetches the raw text again. A decoded value is reused
 * only when it is large and its text is unchanged, and writes refresh that memory. runAtomically
 * puts a change in one IMMEDIATE transaction and nested changes in savepoints.
 */
#include "store/local_store.hpp"

#include "sql/transaction.hpp"
#include "store/storage_keys.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace wt {

namespace {

// One migration step per element, applied in order by migrate. openReadOnly treats a schema
// version above the number of steps as written by a newer program. In the second step, substr(key,
// 13) drops the 12-character prefix. A revision that is not a number becomes 0 and a missing
// payload becomes JSON null. Because of UNIQUE (owner, key) and INSERT OR REPLACE, when one list
// holds a key twice, its later element wins.
constexpr std::array<std::string_view, 2> schemaSteps = {
    "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);",
    // The outboxes move out of their one JSON list per owner (`sync_outbox:<owner>`) into one row
    // per write, in their order, so that sending a write no longer rewrites the whole list.
    // Elements without a text key could never be sent and are left behind.
    R"(CREATE TABLE outbox (
  position INTEGER PRIMARY KEY,
  owner TEXT NOT NULL,
  key TEXT NOT NULL,
  revision REAL NOT NULL,
  payload TEXT NOT NULL,
  UNIQUE (owner, key));
INSERT OR REPLACE INTO outbox (owner, key, revision, payload)
SELECT substr(list.key, 13), item.value ->> '$.key',
  CASE WHEN json_type(item.value, '$.revision') IN ('integer', 'real') THEN item.value ->> '$.revision' ELSE 0 END,
  COALESCE(item.value -> '$.payload', 'null')
FROM entries AS list,
  json_each(CASE WHEN json_valid(list.value) AND json_type(list.value) = 'array' THEN list.value ELSE '[]' END)
    AS item
WHERE substr(list.key, 1, 12) = 'sync_outbox:' AND json_type(item.value, '$.key') = 'text'
ORDER BY list.key, item.key;
DELETE FROM entries WHERE substr(key, 1, 12) = 'sync_outbox:';)",
};

// Makes the folder (owner only) and an empty file (owner only) when missing; SQLite gives its
// journal files the mode of the database file.
Result<Ok> prepareFile(const std::filesystem::path& file) {
    const auto folder = file.parent_path();
    std::error_code error;
    // With no folder part the path is left to the current directory. Permissions are tightened
    // only on a folder made here, so an existing folder keeps its mode.
    if (!folder.empty() && !std::filesystem::exists(folder, error)) {
        std::filesystem::create_directories(folder, error);
        if (error) return Unexpected{Error{ErrorCode::unavailable, folder.string() + ": " + error.message()}};
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
    }
    // O_EXCL makes this fail with EEXIST when the file already exists, so an existing database is
    // neither truncated nor given a new mode; only a new file is created with 0600.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd >= 0) {
        ::close(fd);
    } else if (errno != EEXIST) {
        return Unexpected{Error{ErrorCode::unavailable, file.string() + ": " + std::strerror(errno)}};
    }
    return Ok{};
}

} // namespace

Result<std::unique_ptr<LocalStore>> LocalStore::open(const std::filesystem::path& file,
                                                     const sql::DatabaseOptions& options) {
    // The file is created first so that SQLite opens a file that already has the owner-only mode
    // and does not create one itself.
    if (auto prepared = prepareFile(file); !prepared) return Unexpected{prepared.error()};
    auto database = sql::Database::open(file, options);
    if (!database) return Unexpected{database.error()};
    if (auto migrated = (*database)->migrate(schemaSteps); !migrated) return Unexpected{migrated.error()};
    return std::unique_ptr<LocalStore>(new LocalStore(std::move(*database)));
}

Result<std::unique_ptr<LocalStore>> LocalStore::openReadOnly(const std::filesystem::path& file,
                                                             sql::DatabaseOptions options) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    // A missing or zero-length file is reported as notFound before opening, because a read-only
    // open cannot create the tables. Other errors from file_size fall through to the open.
    if (error == std::errc::no_such_file_or_directory || (!error && size == 0))
        return failure(ErrorCode::notFound, file.string() + " holds no data yet");
    options.access = sql::Access::readOnly;
    auto opened = sql::Database::open(file, options);
    if (!opened) return failure(opened.error().code, file.string() + ": " + opened.error().message);
    auto database = std::move(opened).value();
    const int version = TRY(database->schemaVersion());
    if (version > static_cast<int>(schemaSteps.size()))
        return failure(ErrorCode::failedPrecondition,
                       file.string() + " was written by a newer version of the program");
    auto entries =
        TRY(database->prepare("SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'entries'"));
    // With version 0 the check stops before the statement is stepped; a versioned file without an
    // entries table is also refused.
    if (version == 0 || !TRY(entries.step()))
        return failure(ErrorCode::failedPrecondition, file.string() + " is a database of another program");
    return std::unique_ptr<LocalStore>(new LocalStore(std::move(database)));
}

LocalStore::~LocalStore() = default;

// A failure to prepare or step reads the same as an absent key.
std::optional<std::string> LocalStore::getRaw(std::string_view key) const {
    auto statement = m_database->prepare("SELECT value FROM entries WHERE key = ?1");
    if (!statement) return std::nullopt;
    statement->bindText(1, key);
    auto row = statement->step();
    if (!row || !*row) return std::nullopt;
    return statement->columnText(0);
}

// Missing, empty and undecodable texts all answer the one shared null. A remembered value is
// reused only while the stored text still equals the text it was decoded from, so a change written
// another way is noticed.
std::shared_ptr<const Json> LocalStore::getShared(std::string_view key) const {
    static const auto null = std::make_shared<const Json>();
    auto text = getRaw(key);
    if (!text || text->empty()) return null;
    if (const auto known = m_decoded.find(key); known != m_decoded.end() && known->second.text == *text)
        return known->second.value;
    if (auto value = parseJson(*text)) {
        auto shared = std::make_shared<Json>(std::move(*value));
        remember(key, std::move(*text), shared);
        return shared;
    }
    // The owner was once written without JSON quotes; its raw text still names the owner.
    if (key == storageKeys.dataOwner) return std::make_shared<const Json>(std::move(*text));
    return null;
}

Json LocalStore::get(std::string_view key) const { return *getShared(key); }

// When the memory is the only holder (use_count 1), its value is moved out instead of copied. The
// entry is erased because the caller is about to change the value, which would then no longer
// match the stored text.
Json LocalStore::getForUpdate(std::string_view key) {
    const auto text = getRaw(key);
    if (const auto known = m_decoded.find(key); text && known != m_decoded.end() &&
                                                known->second.text == *text &&
                                                known->second.value.use_count() == 1) {
        Json value = std::move(*known->second.value);
        m_decoded.erase(known);
        return value;
    }
    return get(key);
}

// Example: a 20,000-byte text is kept together with its value. A 2,000-byte text is not kept, and
// any earlier entry for that key is dropped to free its memory.
void LocalStore::remember(std::string_view key, std::string text, std::shared_ptr<Json> value) const {
    // Decoding a short text costs less than remembering it.
    constexpr std::size_t worthRemembering = 16 * 1024;
    if (text.size() < worthRemembering) {
        if (const auto known = m_decoded.find(key); known != m_decoded.end()) m_decoded.erase(known);
        return;
    }
    m_decoded.insert_or_assign(std::string(key), Decoded{std::move(text), std::move(value)});
}

// An upsert: an existing key keeps its row and only its value is replaced.
Result<Ok> LocalStore::setRaw(std::string_view key, std::string_view text) {
    auto statement = TRY(m_database->prepare("INSERT INTO entries (key, value) VALUES (?1, ?2) ON CONFLICT "
                                             "(key) DO UPDATE SET value = excluded.value"));
    statement.bindText(1, key);
    statement.bindText(2, text);
    return statement.run();
}

// The memory is refreshed only after the row is written, so a failed write leaves it as it was.
Result<Ok> LocalStore::set(std::string_view key, Json value) {
    std::string text = toJsonText(value);
    TRY(setRaw(key, text));
    remember(key, std::move(text), std::make_shared<Json>(std::move(value)));
    return Ok{};
}

// The memory needs no update: a missing row answers null before the memory is consulted.
Result<Ok> LocalStore::remove(std::string_view key) {
    auto statement = TRY(m_database->prepare("DELETE FROM entries WHERE key = ?1"));
    statement.bindText(1, key);
    return statement.run();
}

// Depth raises m_atomicDepth for exactly as long as the change runs, so runAtomically calls made
// inside it take the savepoint path.
Result<Ok> LocalStore::runAtomically(const std::function<Result<Ok>()>& change) {
    struct Depth {
        int& depth;
        explicit Depth(int& d) : depth(++d) {}
        ~Depth() { --depth; }
    };
    if (m_atomicDepth > 0) {
        // A savepoint, so that a nested change that fails is undone even when the outer change
        // goes on after it.
        TRY(m_database->execute("SAVEPOINT nested"));
        Result<Ok> changed = failure(ErrorCode::internal, "unfinished change");
        try {
            Depth depth(m_atomicDepth);
            changed = change();
        } catch (...) {
            (void)m_database->execute("ROLLBACK TO nested; RELEASE nested");
            throw;
        }
        if (!changed) {
            (void)m_database->execute("ROLLBACK TO nested; RELEASE nested");
            return changed;
        }
        // Releasing merges the nested work into the enclosing transaction; it becomes durable only
        // when the outermost commit succeeds.
        return m_database->execute("RELEASE nested");
    }
    // At the outer level, a failed change or a failed commit leaves the transaction open, and the
    // Transaction destructor rolls it back on return.
    sql::Transaction transaction(*m_database);
    TRY(transaction.begin());
    {
        Depth depth(m_atomicDepth);
        TRY(change());
    }
    return transaction.commit();
}

Result<std::int64_t> LocalStore::dataVersion() const { return m_database->dataVersion(); }

// When the check itself fails, the error's message is returned in place of a report.
std::string LocalStore::integrityCheck() const {
    auto report = m_database->integrityCheck();
    return report ? *report : report.error().message;
}

} // namespace wt
