#include "service/pg_connection.hpp"

#include <libpq-fe.h>

#include <cstdlib>

namespace wt::service {

PgParam PgParam::of(double number) {
    return {formatNumber(number), false};
}

PgResult::~PgResult() { PQclear(m_result); }

int PgResult::rows() const { return PQntuples(m_result); }

int PgResult::affected() const {
    const char* count = PQcmdTuples(m_result);
    return count && *count ? std::atoi(count) : 0;
}

bool PgResult::isNull(int row, int column) const { return PQgetisnull(m_result, row, column) != 0; }

std::string PgResult::text(int row, int column) const {
    return std::string(PQgetvalue(m_result, row, column),
                       static_cast<std::size_t>(PQgetlength(m_result, row, column)));
}

std::int64_t PgResult::integer(int row, int column) const {
    return std::strtoll(PQgetvalue(m_result, row, column), nullptr, 10);
}

double PgResult::real(int row, int column) const { return std::strtod(PQgetvalue(m_result, row, column), nullptr); }

bool PgResult::flag(int row, int column) const { return PQgetvalue(m_result, row, column)[0] == 't'; }

std::string PgResult::bytes(int row, int column) const {
    std::size_t size = 0;
    unsigned char* raw =
        PQunescapeBytea(reinterpret_cast<const unsigned char*>(PQgetvalue(m_result, row, column)), &size);
    if (!raw) throw StorageError("cannot decode bytea");
    std::string data(reinterpret_cast<char*>(raw), size);
    PQfreemem(raw);
    return data;
}

PgConnection::PgConnection(const std::string& conninfo) : m_conn(PQconnectdb(conninfo.c_str())) {
    if (PQstatus(m_conn) != CONNECTION_OK) {
        std::string message = m_conn ? PQerrorMessage(m_conn) : "out of memory";
        PQfinish(m_conn);
        throw StorageError("cannot connect to PostgreSQL: " + message);
    }
}

PgConnection::~PgConnection() { PQfinish(m_conn); }

bool PgConnection::broken() const { return PQstatus(m_conn) != CONNECTION_OK; }

PgResult PgConnection::check(pg_result* raw) {
    PgResult result(raw);
    auto status = PQresultStatus(raw);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return result;
    // Only the primary message: the detail line can quote row values, which stay out of logs.
    const char* state = raw ? PQresultErrorField(raw, PG_DIAG_SQLSTATE) : nullptr;
    const char* primary = raw ? PQresultErrorField(raw, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    throw PgError(primary ? primary : PQerrorMessage(m_conn), state ? state : "");
}

PgResult PgConnection::exec(std::string_view sql, const std::vector<PgParam>& params) {
    std::string key(sql);
    auto found = m_prepared.find(key);
    if (found == m_prepared.end()) {
        std::string name = "s" + std::to_string(m_prepared.size());
        check(PQprepare(m_conn, name.c_str(), key.c_str(), 0, nullptr));
        found = m_prepared.emplace(std::move(key), std::move(name)).first;
    }
    std::vector<const char*> values;
    std::vector<int> lengths;
    std::vector<int> formats;
    for (const auto& param : params) {
        values.push_back(param.value ? param.value->data() : nullptr);
        lengths.push_back(param.value ? static_cast<int>(param.value->size()) : 0);
        formats.push_back(param.binary ? 1 : 0);
    }
    return check(PQexecPrepared(m_conn, found->second.c_str(), static_cast<int>(params.size()), values.data(),
                                lengths.data(), formats.data(), 0));
}

void PgConnection::execScript(std::string_view sql) {
    check(PQexec(m_conn, std::string(sql).c_str()));
}

PgTransaction::PgTransaction(PgConnection& connection) : m_connection(connection) {
    m_connection.execScript("BEGIN");
}

PgTransaction::~PgTransaction() {
    if (m_done || m_connection.broken()) return;
    try {
        m_connection.execScript("ROLLBACK");
    } catch (const StorageError&) {
        // The connection is unusable; its lease notices and drops it.
    }
}

void PgTransaction::commit() {
    m_connection.execScript("COMMIT");
    m_done = true;
}

} // namespace wt::service
