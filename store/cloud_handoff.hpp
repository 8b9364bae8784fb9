#pragma once
// Where the actions hand settings and work-day changes to the cloud sync. The actions start the
// hand-off and never wait for it or look at its outcome. Core thread only.

#include "engine/salary_params.hpp"
#include "engine/work_log_entry.hpp"

#include <optional>
#include <string>

namespace wt {

class CloudHandoff {
  public:
    virtual ~CloudHandoff() = default;
    virtual void queueSettings(const SalaryParams& params) = 0;
    virtual void queueWorkDay(const std::string& dateKey, double minutes, const std::optional<BillingSnapshot>& billing) = 0;
};

// The hand-off while the data belongs to the guest: nothing is queued.
class GuestCloudHandoff final : public CloudHandoff {
  public:
    void queueSettings(const SalaryParams&) override {}
    void queueWorkDay(const std::string&, double, const std::optional<BillingSnapshot>&) override {}
};

} // namespace wt
