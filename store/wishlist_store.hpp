#pragma once
// The wishlist: things the user wants to buy, with their prices, stored under `wishlist` in the order
// they were added. Every change stores the whole list or nothing, and only a stored change is handed
// to the cloud hand-off. The list is read afresh on every call: the cloud sync rewrites it (a wish's
// id, the merged list) behind this object. Core thread only.

#include "base/clock.hpp"
#include "base/json.hpp"
#include "base/result.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wt {

class CloudHandoff;
class LocalStore;

inline constexpr const char* wishNameMessage = "请输入愿望名称";
inline constexpr const char* wishPriceMessage = "请输入有效价格";

struct WishItem {
    // Text (the creation time in milliseconds, until the service assigns its own id) or the
    // service's number. Ids are compared by wishIdText.
    Json id;
    std::string name;
    double price = 0; // yuan, finite and above 0
    bool done = false;

    bool operator==(const WishItem&) const = default;
};

// The id as text: a text id as it is, a number as its JSON text.
std::string wishIdText(const Json& id);
// The stored form {id, name, price, done}.
Json toJson(const WishItem& item);

class WishlistStore {
  public:
    WishlistStore(LocalStore& store, const Clock& clock, CloudHandoff& cloud);

    // The stored wishes in stored order; a missing or unreadable list is empty, and stored elements
    // that are not wishes are left out (and dropped by the next change).
    std::vector<WishItem> items() const;

    // A new wish at the end of the list, with the clock's milliseconds as its id (the next free
    // number when a wish already has it). The name is trimmed; an empty one answers invalidArgument
    // with wishNameMessage, a price that is not finite and above 0 with wishPriceMessage.
    Result<WishItem> add(std::string_view name, double price);
    // Flips `done` of the wish whose id is `id` as text; answers the changed wish, or none when no
    // wish has that id (then nothing is stored or queued).
    Result<std::optional<WishItem>> toggle(std::string_view id);
    // Removes the wish whose id is `id` as text; answers the removed wish, or none as for toggle.
    Result<std::optional<WishItem>> remove(std::string_view id);

  private:
    Result<Ok> store(const std::vector<WishItem>& items);

    LocalStore& m_store;
    const Clock& m_clock;
    CloudHandoff& m_cloud;
};

} // namespace wt
