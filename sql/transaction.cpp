#include "sql/transaction.hpp"

#include "sql/database.hpp"

#include <cassert>

namespace wt::sql {

Transaction::~Transaction() {
    if (m_open) (void)m_database.execute("ROLLBACK");
}

Result<Ok> Transaction::begin() {
    assert(!m_open);
    auto begun = m_database.execute("BEGIN IMMEDIATE");
    m_open = begun.hasValue();
    return begun;
}

Result<Ok> Transaction::commit() {
    assert(m_open);
    auto committed = m_database.execute("COMMIT");
    // A failed COMMIT may leave the transaction open (SQLITE_BUSY); the destructor rolls it back.
    if (committed) m_open = false;
    return committed;
}

} // namespace wt::sql
