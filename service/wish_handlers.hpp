#pragma once
// The account's wishlist. Creation is idempotent per client id, so a creation whose answer was
// lost can be sent again without making a second wish.

#include "service/api_message.hpp"
#include "service/handler_context.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace wt::service {

ApiOutcome listWishes(HandlerContext& context, std::int64_t accountId);
ApiOutcome createWish(HandlerContext& context, const ApiRequest& request, std::int64_t accountId);
// `wishId` is the service's numeric id or the client id the wish was created with.
ApiOutcome updateWish(HandlerContext& context, const ApiRequest& request, std::int64_t accountId,
                      const std::string& wishId);
ApiOutcome removeWish(HandlerContext& context, std::int64_t accountId, const std::string& wishId);

// Each wish as `id`, `name`, `price`, `done`.
Json wishListJson(const std::vector<WishRecord>& wishes);

} // namespace wt::service
