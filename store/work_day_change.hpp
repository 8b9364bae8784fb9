#pragma once
// The publication of one changed day of the work log: whoever changes a day in the store publishes
// it here, and followers (the bridge's push) hear of that day alone, never the whole log.
// Core thread only.

#include "base/observable.hpp"
#include "engine/work_log_entry.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace wt {

struct WorkDayChange {
    std::string date;                  // date key YYYY-MM-DD
    std::optional<WorkLogEntry> entry; // the entry that stands for the day now; none when it is gone
};

// Members `date`, `entry` (null when the day is gone).
Json toJson(const WorkDayChange& change);

// Unlike an Observable it holds no value: a subscriber hears only of changes made after it
// subscribed.
class WorkDayChanges {
  public:
    using Subscriber = std::function<void(const WorkDayChange&)>;

    [[nodiscard]] Subscription subscribe(Subscriber subscriber);
    void publish(const WorkDayChange& change);

  private:
    struct Registry {
        std::uint64_t nextId = 0;
        std::map<std::uint64_t, std::shared_ptr<Subscriber>> subscribers;
    };
    std::shared_ptr<Registry> m_registry = std::make_shared<Registry>();
};

} // namespace wt
