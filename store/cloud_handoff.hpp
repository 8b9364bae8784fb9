#pragma once
// Where the actions hand settings, work-day and wish changes to the cloud sync. The actions start the
// hand-off and never wait for it or look at its outcome. Core thread only.

#include "base/json.hpp"
#include "engine/salary_params.hpp"
#include "engine/work_log_entry.hpp"

#include <optional>
#include <string>

namespace wt {

class CloudHandoff {
  public:
    virtual ~CloudHandoff() = default;
    virtual void queueSettings(const SalaryParams& params) = 0;
    virtual void queueWorkDay(const std::string& dateKey, double minutes,
                              const std::optional<BillingSnapshot>& billing) = 0;
    // A new wish, under the id it was stored with here (the client id). The service's id, once
    // known, is written into the stored wishlist by the sync, not by the caller.
    virtual void queueWishCreate(const std::string& name, double price, const std::string& clientId) = 0;
    // `id` as stored: text (a client id) or a number (the service's id). `patch` holds the changed
    // members, e.g. {"done": true}.
    virtual void queueWishUpdate(const Json& id, const Json& patch) = 0;
    virtual void queueWishDelete(const Json& id) = 0;
};

// The hand-off while the data belongs to the guest: nothing is queued.
class GuestCloudHandoff final : public CloudHandoff {
  public:
    void queueSettings(const SalaryParams&) override {}
    void queueWorkDay(const std::string&, double, const std::optional<BillingSnapshot>&) override {}
    void queueWishCreate(const std::string&, double, const std::string&) override {}
    void queueWishUpdate(const Json&, const Json&) override {}
    void queueWishDelete(const Json&) override {}
};

} // namespace wt
