#pragma once
// How the local data reports failures: a refused record is a value; a storage write that fails is
// raised, carrying the database's own message, and leaves the stored value as it was.

#include "base/result.hpp"

#include <stdexcept>
#include <string>

namespace wt {

class StoreWriteError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

enum class StoreCode {
    invalidRecord, // the record breaks a rule; the message says which
};

using StoreError = CodedError<StoreCode>;

} // namespace wt
