/*
 * Clears a failed avatar address at once, then asks for a fresh one unless this session already
 * reloaded within avatarReloadIntervalMs. It applies the answer only if nothing changed while it
 * waited.
 */
#include "account/avatar_refresher.hpp"

namespace wt {

boost::asio::awaitable<void> AvatarRefresher::refreshAvatarUrl(std::string failedUrl) {
    const std::string token = m_hooks.getSession();
    if (token.empty() || failedUrl.empty() || m_hooks.getUrl() != failedUrl) co_return;
    // Each call bumps the counter, so an older call that resumes after a newer one sees a mismatch
    // and drops its answer.
    const unsigned attempt = ++m_attempt;
    m_hooks.setUrl(std::string());
    const std::int64_t now = m_hooks.now();
    if (m_lastReload && m_lastToken == token && now - *m_lastReload < avatarReloadIntervalMs) co_return;
    m_lastToken = token;
    m_lastReload = now;
    const std::optional<std::string> fresh = co_await m_hooks.loadUrl();
    if (attempt != m_attempt || m_hooks.getSession() != token || !m_hooks.getUrl().empty()) co_return;
    if (!fresh || fresh->empty() || *fresh == failedUrl) co_return;
    m_hooks.setUrl(*fresh);
}

} // namespace wt
