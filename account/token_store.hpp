#pragma once
// The bearer token, kept as raw text under `wagetick_token` in the local store. Failed reads count
// as no token; failed writes are ignored (the next request simply goes without). Core thread only.

#include <string>

namespace wt {

class LocalStore;

class TokenStore {
  public:
    explicit TokenStore(LocalStore& store) : m_store(store) {}

    std::string readToken() const;
    void storeToken(const std::string& token);
    void clearToken();
    bool hasToken() const { return !readToken().empty(); }

  private:
    LocalStore& m_store;
};

} // namespace wt
