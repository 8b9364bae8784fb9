/*
 * Keeps the bearer token as raw text in the local store; a missing or failed read yields an empty
 * string, and write and remove results are dropped.
 */
#include "account/token_store.hpp"

#include "store/local_store.hpp"
#include "store/storage_keys.hpp"

namespace wt {

std::string TokenStore::readToken() const { return m_store.getRaw(storageKeys.token).value_or(""); }

void TokenStore::storeToken(const std::string& token) { (void)m_store.setRaw(storageKeys.token, token); }

void TokenStore::clearToken() { (void)m_store.remove(storageKeys.token); }

} // namespace wt
