/*
 * Registers subscribers under an increasing id in a shared registry and calls them on publish. A
 * Subscription keeps only a weak reference, so ending it after the registry is gone does nothing.
 */
#include "store/work_day_change.hpp"

#include <utility>
#include <vector>

namespace wt {

Json toJson(const WorkDayChange& change) {
    return Json{{"date", change.date}, {"entry", change.entry ? toJson(*change.entry) : Json(nullptr)}};
}

Subscription WorkDayChanges::subscribe(Subscriber subscriber) {
    const std::uint64_t id = m_registry->nextId++;
    m_registry->subscribers.emplace(id, std::make_shared<Subscriber>(std::move(subscriber)));
    return Subscription([weak = std::weak_ptr<Registry>(m_registry), id] {
        if (auto registry = weak.lock()) registry->subscribers.erase(id);
    });
}

void WorkDayChanges::publish(const WorkDayChange& change) {
    // A subscriber may subscribe or unsubscribe while being called; call a copy of the list.
    const std::vector<std::pair<std::uint64_t, std::shared_ptr<Subscriber>>> current(
        m_registry->subscribers.begin(), m_registry->subscribers.end());
    for (const auto& [id, subscriber] : current)
        if (m_registry->subscribers.contains(id)) (*subscriber)(change);
}

} // namespace wt
