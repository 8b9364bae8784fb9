#include "service/avatar_cache.hpp"

#include <iterator>

namespace wt::service {

std::shared_ptr<const AvatarRecord> AvatarCache::share(const std::string& key, AvatarRecord stored) {
    std::lock_guard lock(m_mutex);
    auto& entry = m_entries[key];
    if (auto held = entry.lock()) return held;
    auto fresh = std::make_shared<const AvatarRecord>(std::move(stored));
    entry = fresh;
    // Entries whose replies are all gone are dropped now and then, so the map stays as small as
    // the set of avatars being sent.
    if (++m_sharesSinceSweep >= 256) {
        m_sharesSinceSweep = 0;
        for (auto it = m_entries.begin(); it != m_entries.end();)
            it = it->second.expired() ? m_entries.erase(it) : std::next(it);
    }
    return fresh;
}

} // namespace wt::service
