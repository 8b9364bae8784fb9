#pragma once
// What happens when the account bar's avatar picture fails to load: the placeholder shows at once,
// and at most one reload of the address per sign-in within a minute is tried; a late answer is
// dropped when anything changed meanwhile. Lives as long as the interface. Core thread only.

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace wt {

inline constexpr std::int64_t avatarReloadIntervalMs = 60000;

struct AvatarHooks {
    std::function<std::string()> getSession;
    std::function<std::string()> getUrl;
    std::function<void(std::string)> setUrl;
    // The fresh address, or none when it could not be had.
    std::function<boost::asio::awaitable<std::optional<std::string>>()> loadUrl;
    std::function<std::int64_t()> now;
};

class AvatarRefresher {
  public:
    explicit AvatarRefresher(AvatarHooks hooks) : m_hooks(std::move(hooks)) {}

    boost::asio::awaitable<void> refreshAvatarUrl(std::string failedUrl);

  private:
    AvatarHooks m_hooks;
    unsigned m_attempt = 0;
    std::string m_lastToken;
    std::optional<std::int64_t> m_lastReload;
};

} // namespace wt
