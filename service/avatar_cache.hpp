#pragma once
// Avatar images shared by the replies that send them. An avatar never changes under its key (each
// upload gets a new key), so every reply that sends one key holds the same bytes, however many
// readers are slow; an entry lives only as long as some reply holds it. Safe on any thread.

#include "service/repository.hpp"

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace wt::service {

class AvatarCache {
  public:
    // The bytes to send for `key`: the copy some reply already holds, else `stored` (just read from
    // the database, which stays the judge of whether the key still exists).
    std::shared_ptr<const AvatarRecord> share(const std::string& key, AvatarRecord stored);

  private:
    std::mutex m_mutex;
    std::unordered_map<std::string, std::weak_ptr<const AvatarRecord>> m_entries;
    std::size_t m_sharesSinceSweep = 0;
};

} // namespace wt::service
