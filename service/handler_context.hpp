#pragma once
// What every handler works with. Shared by the worker threads; holds no state of its own.

#include "service/avatar_cache.hpp"
#include "service/rate_limit.hpp"
#include "service/repository.hpp"
#include "service/sms_sender.hpp"

#include <cstdint>
#include <functional>
#include <string>

namespace wt::service {

struct HandlerContext {
    Repository& repository;
    SmsSender& sms;
    AvatarCache& avatars;
    std::string publicOrigin; // scheme://host[:port] the avatar addresses point at
    SmsLimits smsLimits;
    std::function<std::int64_t()> now; // wall time in milliseconds
};

} // namespace wt::service
