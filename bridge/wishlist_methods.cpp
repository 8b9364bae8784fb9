/*
 * Registers the wishlist calls. Each call that changes the list first asks the wishlist store and
 * returns its error through TRY on failure. Otherwise it answers with listView, which pairs the
 * stored items with the hourly rate of the current settings.
 */
#include "bridge/wishlist_methods.hpp"

#include "bridge/params_reader.hpp"
#include "bridge/typed_amount.hpp"
#include "engine/rates.hpp"

namespace wt {

namespace {

Json listView(AppState& state, const WishlistStore& wishlist) {
    Json items = Json::array();
    for (const WishItem& item : wishlist.items()) items.push_back(toJson(item));
    return Json{{"hourlyRate", hourlyRate(state.params().get())}, {"items", std::move(items)}};
}

} // namespace

void addWishlistMethods(Dispatcher& dispatcher, AppState& state, WishlistStore& wishlist) {
    dispatcher.addSync("wishlist.list",
                       [&state, &wishlist](const Json&) -> RpcResult { return listView(state, wishlist); });

    dispatcher.addSync("wishlist.add", [&state, &wishlist](const Json& params) -> RpcResult {
        // Name and price are not checked here. A missing name becomes empty text and a missing or
        // unreadable price becomes 0, so the store's add decides on both.
        const std::string name = ParamsReader(params).optionalText("name");
        const std::optional<double> price = typedAmount(params, "price");
        TRY(wishlist.add(name, price.value_or(0)));
        return listView(state, wishlist);
    });

    dispatcher.addSync("wishlist.toggle", [&state, &wishlist](const Json& params) -> RpcResult {
        const std::string id = TRY(ParamsReader(params).text("id"));
        TRY(wishlist.toggle(id));
        return listView(state, wishlist);
    });

    dispatcher.addSync("wishlist.remove", [&state, &wishlist](const Json& params) -> RpcResult {
        const std::string id = TRY(ParamsReader(params).text("id"));
        TRY(wishlist.remove(id));
        return listView(state, wishlist);
    });
}

} // namespace wt
