/*
 * Keeps the wishlist as one JSON array under the wishlist key and passes each accepted change to
 * the cloud handoff. Every change reads the list afresh through items(), edits that copy, writes
 * the whole array back with store(), and queues the matching create, update or delete only after
 * that write succeeded, so a refused write queues nothing.
 */
#include "store/wishlist_store.hpp"

#include "store/cloud_handoff.hpp"
#include "store/local_store.hpp"
#include "store/storage_keys.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace wt {

namespace {

// ASCII blanks, the no-break space and the ideographic space (U+3000), which a Chinese input
// method types.
std::string_view trimmedName(std::string_view text) {
    // The loop repeats until a pass removes nothing. Multibyte blanks are matched as whole byte
    // sequences, so a character is never split. An ideographic space, a space, Tea and a tab: pass
    // one removes the tab and the ideographic space, pass two the space, pass three nothing,
    // leaving Tea.
    static constexpr std::array<std::string_view, 8> blanks = {" ",  "\t", "\n",       "\r",
                                                               "\f", "\v", "\xC2\xA0", "\xE3\x80\x80"};
    bool trimmed = true;
    while (trimmed && !text.empty()) {
        trimmed = false;
        for (std::string_view blank : blanks) {
            if (text.starts_with(blank)) {
                text.remove_prefix(blank.size());
                trimmed = true;
            }
            if (text.ends_with(blank)) {
                text.remove_suffix(blank.size());
                trimmed = true;
            }
        }
    }
    return text;
}

// An id may be a string or a number; `done` that is missing or not a boolean reads as false.
std::optional<WishItem> wishFromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    const auto id = value.find("id");
    const auto name = value.find("name");
    const auto price = value.find("price");
    if (id == value.end() || !(id->is_string() || id->is_number())) return std::nullopt;
    if (name == value.end() || !name->is_string()) return std::nullopt;
    if (price == value.end() || !price->is_number()) return std::nullopt;
    const auto done = value.find("done");
    return WishItem{*id, name->get<std::string>(), price->get<double>(),
                    done != value.end() && done->is_boolean() && done->get<bool>()};
}

} // namespace

// String ids compare by their text and other ids by their JSON text, so ids of either kind can be
// matched against a text id.
std::string wishIdText(const Json& id) { return id.is_string() ? id.get<std::string>() : toJsonText(id); }

Json toJson(const WishItem& item) {
    return Json{{"id", item.id}, {"name", item.name}, {"price", item.price}, {"done", item.done}};
}

WishlistStore::WishlistStore(LocalStore& store, const Clock& clock, CloudHandoff& cloud)
    : m_store(store), m_clock(clock), m_cloud(cloud) {}

std::vector<WishItem> WishlistStore::items() const {
    std::vector<WishItem> items;
    const auto stored = m_store.getShared(storageKeys.wishlist);
    if (!stored->is_array()) return items;
    for (const Json& value : *stored) {
        if (auto item = wishFromJson(value)) items.push_back(std::move(*item));
    }
    return items;
}

Result<WishItem> WishlistStore::add(std::string_view name, double price) {
    const std::string_view trimmed = trimmedName(name);
    if (trimmed.empty()) return failure(ErrorCode::invalidArgument, wishNameMessage);
    if (!std::isfinite(price) || price <= 0) return failure(ErrorCode::invalidArgument, wishPriceMessage);
    // The list as items() reads it; members it skipped are not written back by store().
    std::vector<WishItem> items = this->items();
    const auto taken = [&items](const std::string& id) {
        return std::ranges::any_of(items, [&id](const WishItem& item) { return wishIdText(item.id) == id; });
    };
    // The id is the clock's milliseconds, bumped past any id in use: at 1000 with 1000 taken, the
    // new id is 1001.
    std::int64_t idMs = m_clock.nowMs();
    while (taken(std::to_string(idMs))) ++idMs;
    WishItem item{std::to_string(idMs), std::string(trimmed), price, false};
    items.push_back(item);
    TRY(store(items));
    // The id was made as a string just above, so reading it as one holds.
    m_cloud.queueWishCreate(item.name, item.price, item.id.get<std::string>());
    return item;
}

Result<std::optional<WishItem>> WishlistStore::toggle(std::string_view id) {
    std::vector<WishItem> items = this->items();
    const auto it =
        std::ranges::find_if(items, [id](const WishItem& item) { return wishIdText(item.id) == id; });
    // An unknown id is no error: the answer is empty and nothing is written or queued.
    if (it == items.end()) return std::optional<WishItem>();
    it->done = !it->done;
    TRY(store(items));
    m_cloud.queueWishUpdate(it->id, Json{{"done", it->done}});
    return std::optional<WishItem>(*it);
}

Result<std::optional<WishItem>> WishlistStore::remove(std::string_view id) {
    std::vector<WishItem> items = this->items();
    const auto it =
        std::ranges::find_if(items, [id](const WishItem& item) { return wishIdText(item.id) == id; });
    if (it == items.end()) return std::optional<WishItem>();
    // Copied before erase, which would leave `it` pointing at the next item.
    const WishItem removed = *it;
    items.erase(it);
    TRY(store(items));
    m_cloud.queueWishDelete(removed.id);
    return std::optional<WishItem>(removed);
}

Result<Ok> WishlistStore::store(const std::vector<WishItem>& items) {
    Json list = Json::array();
    for (const WishItem& item : items) list.push_back(toJson(item));
    return m_store.set(storageKeys.wishlist, std::move(list));
}

} // namespace wt
