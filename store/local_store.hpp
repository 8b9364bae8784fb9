#pragma once
// The program's one persistent key-value store: text keys to JSON texts in one SQLite file.
// A value written is committed before set() returns and visible to the very next read. Every read
// reads the stored text afresh; only the decoding of a large text is remembered, and only for that
// exact text, so a read answers what decoding the stored text would answer, whoever wrote it.
// Core thread only.

#include "base/json.hpp"
#include "base/result.hpp"
#include "sql/database.hpp"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace wt {

class LocalStore {
  public:
    // Opens (creating when missing) the database file. A new folder is made readable by its owner
    // only, and so is a new file: the store holds the sign-in token.
    static Result<std::unique_ptr<LocalStore>> open(const std::filesystem::path& file,
                                                    const sql::DatabaseOptions& options = {});
    // Opens an existing database for reading only: no folder, file or setting is created or
    // changed, and every write answers the database's error. notFound when the file is missing or
    // empty (the program has not stored anything yet); failedPrecondition when the file is a
    // database but not this program's store (another schema, or a newer version's); the
    // database's error (dataLoss for a file that is no database) otherwise. A read waits at most
    // options.busyTimeout for a writer's lock.
    static Result<std::unique_ptr<LocalStore>> openReadOnly(const std::filesystem::path& file,
                                                            sql::DatabaseOptions options = {});
    ~LocalStore();

    // The decoded value; null when the key is absent, holds the empty text, or cannot be read or
    // decoded. `data_owner_uid` holding text that is not JSON reads as that text. Never fails.
    Json get(std::string_view key) const;
    // The same value, shared instead of copied; never null.
    std::shared_ptr<const Json> getShared(std::string_view key) const;
    // The same value for a caller about to change it and store it again: moved out of the
    // remembered decoding when nobody else shares it, copied otherwise.
    Json getForUpdate(std::string_view key);
    // Stores the JSON text of `value`. A failed write answers the database's error (its message,
    // and the code mapped from SQLite's) and the key keeps its previous value.
    Result<Ok> set(std::string_view key, Json value);
    // Deletes the key; an absent key is no error. Fails like set().
    Result<Ok> remove(std::string_view key);

    // The stored text as it is (the sign-in token is kept without JSON quotes); none when absent or
    // unreadable.
    std::optional<std::string> getRaw(std::string_view key) const;
    Result<Ok> setRaw(std::string_view key, std::string_view text);

    // Runs `change` so that all its writes are stored together or not at all: when it answers an
    // error, every write it made is undone and that error is the answer; a failure to begin or
    // commit is answered too. Calls may nest: a nested change that fails is undone by itself, and
    // the outermost call commits. An exception out of `change` (a bug) also undoes its writes.
    Result<Ok> runAtomically(const std::function<Result<Ok>()>& change);

    // Changes whenever another connection has committed since the last call could see; cheap.
    Result<std::int64_t> dataVersion() const;

    // SQLite's integrity check of the file: "ok" when sound.
    std::string integrityCheck() const;

    // The connection, for the store's tables beside the key-value one (the outbox's). Its writes
    // join a change under way in runAtomically.
    sql::Database& database() const { return *m_database; }

  private:
    explicit LocalStore(std::unique_ptr<sql::Database> database) : m_database(std::move(database)) {}

    struct Decoded {
        std::string text;
        std::shared_ptr<Json> value; // handed out as const only
    };
    void remember(std::string_view key, std::string text, std::shared_ptr<Json> value) const;

    std::unique_ptr<sql::Database> m_database;
    int m_atomicDepth = 0;
    // Decoded large texts by key. Checked against the stored text on every read, so a write that
    // failed, a rolled-back transaction or another process's write can never be answered from here.
    mutable std::map<std::string, Decoded, std::less<>> m_decoded;
};

} // namespace wt
