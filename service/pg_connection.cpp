/*
 * Wraps libpq for blocking use on a worker thread, with a hard deadline per statement: sends are
 * asynchronous on a non-blocking connection, and the socket is polled until the answer arrives or
 * the statement timeout passes. PgConnection prepares each distinct SQL text once and reuses the
 * server-side name. PgResult owns one libpq result and reads its text-format values. PgTransaction
 * brackets work on one connection with BEGIN and COMMIT, rolling back if still open when
 * destroyed. A failed send or a missed deadline marks the connection lost, after which every call
 * fails as unavailable.
 */
#include "service/pg_connection.hpp"

#include "base/json.hpp"

#include <libpq-fe.h>
#include <poll.h>

#include <cstdlib>

namespace wt::service {
namespace {

using Clock = std::chrono::steady_clock;

// Waits until the socket is ready for `events` or the deadline passes; false when it passed.
bool waitForSocket(int socket, short events, Clock::time_point deadline) {
    // The remaining time is recomputed on each pass, so a poll that fails (a negative count) is
    // retried only until the deadline.
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd ready{socket, events, 0};
        int count = ::poll(&ready, 1, static_cast<int>(left));
        if (count > 0) return true;
        if (count == 0) return false;
    }
}

} // namespace

// SQLSTATEs by standard class. A unique violation, serialization failure or deadlock maps to
// aborted, and query_canceled, which statement_timeout raises, to deadlineExceeded. Connection
// exceptions (class 08), operator intervention (57P0x) and too many connections map to
// unavailable. The rest of class 53 maps to resourceExhausted, and the order of tests keeps 53300
// out of it.
ErrorCode errorCodeOfSqlState(std::string_view state) {
    if (state == "23505" || state == "40001" || state == "40P01") return ErrorCode::aborted;
    if (state == "57014") return ErrorCode::deadlineExceeded;
    if (state.substr(0, 2) == "08" || state.substr(0, 4) == "57P0" || state == "53300")
        return ErrorCode::unavailable;
    if (state.substr(0, 2) == "53") return ErrorCode::resourceExhausted;
    return ErrorCode::internal;
}

// Numbers travel as text produced by formatNumber, not in binary.
PgParam PgParam::of(double number) { return {formatNumber(number), false}; }

PgResult::~PgResult() { PQclear(m_result); }

int PgResult::rows() const { return PQntuples(m_result); }

int PgResult::affected() const {
    const char* count = PQcmdTuples(m_result);
    // Commands that report no row count return an empty string, which reads as 0.
    return count && *count ? std::atoi(count) : 0;
}

bool PgResult::isNull(int row, int column) const { return PQgetisnull(m_result, row, column) != 0; }

std::string PgResult::text(int row, int column) const {
    return std::string(PQgetvalue(m_result, row, column),
                       static_cast<std::size_t>(PQgetlength(m_result, row, column)));
}

std::int64_t PgResult::integer(int row, int column) const {
    // A NULL value comes back from libpq as an empty string and reads as 0; isNull tells the two
    // apart.
    return std::strtoll(PQgetvalue(m_result, row, column), nullptr, 10);
}

double PgResult::real(int row, int column) const {
    return std::strtod(PQgetvalue(m_result, row, column), nullptr);
}

// PostgreSQL writes a boolean in text format as 't' or 'f'.
bool PgResult::flag(int row, int column) const { return PQgetvalue(m_result, row, column)[0] == 't'; }

// Turns bytea text into raw bytes. The libpq buffer is copied into a std::string and freed with
// PQfreemem.
Result<std::string> PgResult::bytes(int row, int column) const {
    std::size_t size = 0;
    unsigned char* raw =
        PQunescapeBytea(reinterpret_cast<const unsigned char*>(PQgetvalue(m_result, row, column)), &size);
    if (!raw) return failure(ErrorCode::internal, "cannot decode bytea");
    std::string data(reinterpret_cast<char*>(raw), size);
    PQfreemem(raw);
    return data;
}

Result<std::unique_ptr<PgConnection>> PgConnection::connect(const std::string& conninfo,
                                                            const PgTimeouts& timeouts) {
    // The operator's string may set these too; what it says comes later in the list and wins.
    const std::string connectTimeout = std::to_string(timeouts.connectSeconds);
    const std::string options = "-c statement_timeout=" + std::to_string(timeouts.statement.count());
    const char* keys[] = {"connect_timeout", "options", "dbname", nullptr};
    const char* values[] = {connectTimeout.c_str(), options.c_str(), conninfo.c_str(), nullptr};
    // The final 1 (expand_dbname) makes libpq expand the dbname value as a full connection string
    // or URL in place.
    pg_conn* raw = PQconnectdbParams(keys, values, 1);
    // Wrapped at once, so every return below releases the handle through the destructor.
    std::unique_ptr<PgConnection> connection(new PgConnection(raw, timeouts.statement));
    if (!raw) return failure(ErrorCode::resourceExhausted, "cannot connect to PostgreSQL: out of memory");
    if (PQstatus(raw) != CONNECTION_OK)
        return failure(ErrorCode::unavailable,
                       std::string("cannot connect to PostgreSQL: ") + PQerrorMessage(raw));
    // Sending never blocks, so a server that stops reading cannot hold a statement past its deadline.
    if (PQsetnonblocking(raw, 1) != 0)
        return failure(ErrorCode::internal,
                       std::string("cannot set up the connection: ") + PQerrorMessage(raw));
    return connection;
}

PgConnection::~PgConnection() { PQfinish(m_conn); }

bool PgConnection::broken() const { return m_lost || PQstatus(m_conn) != CONNECTION_OK; }

// A zero-timeout poll: 0 means nothing is waiting to be read, so the connection can be lent out.
bool PgConnection::usable() const {
    if (broken()) return false;
    // Nothing is under way on an idle connection and the service listens for no notifications, so
    // anything to read is the server's goodbye (a restart, an ended session) or the end itself.
    pollfd ready{PQsocket(m_conn), POLLIN, 0};
    return ::poll(&ready, 1, 0) == 0;
}

// Once lost, the connection sends nothing more; broken() stays true from now on.
Result<PgResult> PgConnection::lose(ErrorCode code, std::string message) {
    m_lost = true;
    return failure(code, std::move(message));
}

Result<PgResult> PgConnection::check(pg_result* raw) {
    // Wrapping first ensures the result is freed on the failure path too.
    PgResult result(raw);
    auto status = PQresultStatus(raw);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return result;
    // Only the primary message: the detail line can quote row values, which stay out of logs.
    const char* state = raw ? PQresultErrorField(raw, PG_DIAG_SQLSTATE) : nullptr;
    const char* primary = raw ? PQresultErrorField(raw, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    // No SQLSTATE at all means libpq lost the server: the connection is gone.
    const ErrorCode code = state ? errorCodeOfSqlState(state) : ErrorCode::unavailable;
    return failure(code, primary ? primary : PQerrorMessage(m_conn));
}

// Sends with start, flushes until the whole request is out, then reads every result, all against
// one deadline. A lost connection fails at once without sending.
template <typename Start> Result<PgResult> PgConnection::run(Start&& start) {
    if (broken()) return failure(ErrorCode::unavailable, "the database connection is lost");
    const auto deadline = Clock::now() + m_statementTimeout;
    if (!start()) return lose(ErrorCode::unavailable, PQerrorMessage(m_conn));
    const int socket = PQsocket(m_conn);
    for (int flushed = PQflush(m_conn); flushed != 0; flushed = PQflush(m_conn)) {
        if (flushed < 0) return lose(ErrorCode::unavailable, PQerrorMessage(m_conn));
        // Waits for readability as well as writability and consumes input, so a server that is
        // sending while we flush cannot leave both sides stuck.
        if (!waitForSocket(socket, POLLIN | POLLOUT, deadline))
            return lose(ErrorCode::deadlineExceeded, "the database did not answer in time");
        if (!PQconsumeInput(m_conn)) return lose(ErrorCode::unavailable, PQerrorMessage(m_conn));
    }
    // A statement answers one result, a script one per statement; the first failure is the answer.
    std::optional<PgResult> answer;
    bool answerFailed = false;
    // Every result must be read before the connection can take another statement, even after one
    // has failed.
    for (;;) {
        while (PQisBusy(m_conn)) {
            if (!waitForSocket(socket, POLLIN, deadline))
                return lose(ErrorCode::deadlineExceeded, "the database did not answer in time");
            if (!PQconsumeInput(m_conn)) return lose(ErrorCode::unavailable, PQerrorMessage(m_conn));
        }
        pg_result* next = PQgetResult(m_conn);
        if (!next) break;
        if (answerFailed) {
            PQclear(next);
            continue;
        }
        const auto status = PQresultStatus(next);
        answerFailed = status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK;
        // Each success replaces the previous result, which frees it. The answer is therefore the
        // first failure, or else the last result.
        answer.emplace(next);
    }
    // No result at all means libpq lost the server.
    if (!answer) return lose(ErrorCode::unavailable, PQerrorMessage(m_conn));
    return check(answer->release());
}

Result<PgResult> PgConnection::exec(std::string_view sql, const std::vector<PgParam>& params) {
    std::string key(sql);
    auto found = m_prepared.find(key);
    // Names run "s0", "s1" and so on per connection, keyed by SQL text. A failed prepare is not
    // recorded, so the next call tries again.
    if (found == m_prepared.end()) {
        std::string name = "s" + std::to_string(m_prepared.size());
        TRY(run([&] { return PQsendPrepare(m_conn, name.c_str(), key.c_str(), 0, nullptr); }));
        found = m_prepared.emplace(std::move(key), std::move(name)).first;
    }
    std::vector<const char*> values;
    std::vector<int> lengths;
    std::vector<int> formats;
    for (const auto& param : params) {
        // A parameter with no value goes as SQL NULL. Lengths matter only for binary parameters.
        values.push_back(param.value ? param.value->data() : nullptr);
        lengths.push_back(param.value ? static_cast<int>(param.value->size()) : 0);
        formats.push_back(param.binary ? 1 : 0);
    }
    return run([&] {
        return PQsendQueryPrepared(m_conn, found->second.c_str(), static_cast<int>(params.size()),
                                   values.data(), lengths.data(), formats.data(), 0);
    });
}

// The simple query protocol takes several statements in one text but no parameters, and prepares
// nothing.
Result<Ok> PgConnection::execScript(std::string_view sql) {
    const std::string text(sql);
    TRY(run([&] { return PQsendQuery(m_conn, text.c_str()); }));
    return Ok{};
}

PgTransaction::~PgTransaction() {
    // On a broken connection there is nothing to roll back; its lease drops it.
    if (m_open && !m_connection.broken()) (void)m_connection.execScript("ROLLBACK");
}

Result<Ok> PgTransaction::begin() {
    TRY(m_connection.execScript("BEGIN"));
    // Set only after BEGIN succeeded, so a failed BEGIN triggers no rollback.
    m_open = true;
    return Ok{};
}

Result<Ok> PgTransaction::commit() {
    TRY(m_connection.execScript("COMMIT"));
    // If COMMIT fails, m_open stays true, so the destructor sends ROLLBACK on a connection that is
    // still intact.
    m_open = false;
    return Ok{};
}

} // namespace wt::service
