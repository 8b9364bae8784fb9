#pragma once
// A write transaction that rolls back when it goes out of scope without commit().

#include "base/result.hpp"
#include "sql/error.hpp"

namespace wt::sql {

class Database;

class Transaction {
  public:
    explicit Transaction(Database& database) : m_database(database) {}
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();

    // Takes the write lock at once, so a busy database fails here rather than halfway through.
    Result<Ok> begin();
    Result<Ok> commit();

  private:
    Database& m_database;
    bool m_open = false;
};

} // namespace wt::sql
