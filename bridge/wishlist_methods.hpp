#pragma once
// The wishlist as calls. Every call answers the list as the page shows it:
// {hourlyRate (of the current settings), items: [{id, name, price, done}] in stored order}.
//
// wishlist.list {}
// wishlist.add {name: text, price: number | text typed}: an empty name (after trimming) answers
// INVALID_ARGUMENT "请输入愿望名称"; a price that is none, not finite, 0 or below "请输入有效价格".
// wishlist.toggle {id: text}: flips `done` of that wish.
// wishlist.remove {id: text}: removes that wish.
// Ids are compared as text; an id no wish has changes nothing. A failed write answers the store's
// code and message and leaves the list as it was.

#include "bridge/dispatcher.hpp"
#include "store/app_state.hpp"
#include "store/wishlist_store.hpp"

namespace wt {

void addWishlistMethods(Dispatcher& dispatcher, AppState& state, WishlistStore& wishlist);

} // namespace wt
