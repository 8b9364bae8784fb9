/*
 * Handles the account's wishlist: listing, creating, patching and removing wishes. Names and
 * prices go through nameOf and priceOf in both creation and update, so the two accept the same
 * values. Update and remove resolve the path id through candidateIds and try each row it yields
 * until the repository reports a hit. They answer notFound when no row matches. Creation looks up
 * the client id first, so a repeated request still reaches addWish when the account is at
 * maxWishesPerAccount.
 */
#include "service/wish_handlers.hpp"

#include "service/input_rules.hpp"

#include <cmath>

namespace wt::service {
namespace {

// Counted in bytes, not characters: the check below uses std::string::size.
constexpr std::size_t maxClientIdLength = 128;

Json wishJson(const WishRecord& wish) {
    Json item = Json::object();
    // The id is written as a JSON double.
    item["id"] = static_cast<double>(wish.id);
    item["name"] = wish.name;
    item["price"] = wish.price;
    item["done"] = wish.done;
    return item;
}

// Strips spaces, tabs, CR and LF at both ends; e.g. two spaces, then a b, then a newline gives a
// b. Text made only of whitespace becomes empty.
std::string trimmed(const std::string& text) {
    auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Trims before checking, so a name of only whitespace fails as empty and the stored name never has
// surrounding whitespace. Length is counted in UTF-16 units, so a character outside the Basic
// Multilingual Plane counts as two.
ApiResult<std::string> nameOf(const Json& value) {
    if (!value.is_string()) return fail(ApiCode::badRequest, "愿望名称须为文字");
    auto name = trimmed(value.get<std::string>());
    if (name.find('\0') != std::string::npos) return fail(ApiCode::badRequest, "愿望名称含有无效字符");
    if (name.empty()) return fail(ApiCode::badRequest, "愿望名称不能为空");
    if (utf16Length(name) > maxWishNameLength) return fail(ApiCode::badRequest, "愿望名称不能超过 1000 个字");
    return name;
}

ApiResult<double> priceOf(const Json& value) {
    // Zero, negatives, NaN, infinity and a missing value (passed in as null) all fail.
    if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() <= 0)
        return fail(ApiCode::badRequest, "价格须为大于 0 的数字");
    return value.get<double>();
}

// The rows an id in a path may name, in the order to try them: the service's own id, then a client
// id, since client ids are decimal millisecond times and so look like service ids too.
Result<std::vector<std::int64_t>> candidateIds(HandlerContext& context, std::int64_t accountId,
                                               const std::string& id) {
    std::vector<std::int64_t> candidates;
    // A path id that parses as a service id comes first. The client-id lookup runs only on valid
    // UTF-8 text, and a hit naming the same row as the service id is not added twice, so at most
    // two rows are tried.
    if (auto serviceId = parseId(id)) candidates.push_back(*serviceId);
    if (!isUtf8(id)) return candidates;
    if (auto byClientId = TRY(context.repository.wishIdOfClientId(accountId, id));
        byClientId && (candidates.empty() || candidates.front() != *byClientId))
        candidates.push_back(*byClientId);
    return candidates;
}

} // namespace

Json wishListJson(const std::vector<WishRecord>& wishes) {
    Json list = Json::array();
    for (const auto& wish : wishes) list.push_back(wishJson(wish));
    return list;
}

ApiOutcome listWishes(HandlerContext& context, std::int64_t accountId) {
    return Envelope{wishListJson(TRY(context.repository.wishes(accountId)))};
}

ApiOutcome createWish(HandlerContext& context, const ApiRequest& request, std::int64_t accountId) {
    auto body = parseObjectBody(request.body);
    if (!body) return Unexpected{body.error()};
    // A missing name or price is passed as null, which fails the type check with that field's
    // message.
    auto name = nameOf(body->contains("name") ? (*body)["name"] : Json());
    if (!name) return Unexpected{name.error()};
    auto price = priceOf(body->contains("price") ? (*body)["price"] : Json());
    if (!price) return Unexpected{price.error()};
    WishRecord wish{0, {}, *name, *price, false};
    // An absent or null done leaves the wish not done.
    if (auto done = body->find("done"); done != body->end() && !done->is_null()) {
        if (!done->is_boolean()) return fail(ApiCode::badRequest, "done 须为 true 或 false");
        wish.done = done->get<bool>();
    }
    if (auto clientId = body->find("clientId"); clientId != body->end() && !clientId->is_null()) {
        // A non-string, empty, over 128 bytes or containing a NUL byte is refused; null counts as
        // no client id.
        if (!clientId->is_string() || clientId->get<std::string>().empty() ||
            clientId->get<std::string>().size() > maxClientIdLength ||
            clientId->get<std::string>().find('\0') != std::string::npos)
            return fail(ApiCode::badRequest, "clientId 须为不超过 128 字节的文字");
        wish.clientId = clientId->get<std::string>();
    }
    // A repeated creation answers the wish it made, even at the limit.
    const bool repeated =
        !wish.clientId.empty() && TRY(context.repository.wishIdOfClientId(accountId, wish.clientId));
    // The count reads the whole list; e.g. at the limit a new client id is refused, while a known
    // one still goes on to addWish.
    if (!repeated && TRY(context.repository.wishes(accountId)).size() >= maxWishesPerAccount)
        return fail(ApiCode::badRequest, "愿望最多 1000 个");
    return Envelope{wishJson(TRY(context.repository.addWish(accountId, wish)))};
}

ApiOutcome updateWish(HandlerContext& context, const ApiRequest& request, std::int64_t accountId,
                      const std::string& wishId) {
    auto body = parseObjectBody(request.body);
    if (!body) return Unexpected{body.error()};
    WishPatch patch;
    // Each field is patched only when present; a field sent as null fails its check rather than
    // clearing the value.
    if (auto found = body->find("name"); found != body->end()) {
        auto name = nameOf(*found);
        if (!name) return Unexpected{name.error()};
        patch.name = *name;
    }
    if (auto found = body->find("price"); found != body->end()) {
        auto price = priceOf(*found);
        if (!price) return Unexpected{price.error()};
        patch.price = *price;
    }
    if (auto found = body->find("done"); found != body->end()) {
        if (!found->is_boolean()) return fail(ApiCode::badRequest, "done 须为 true 或 false");
        patch.done = found->get<bool>();
    }
    // The first candidate row the repository updates gives the answer; an empty candidate list
    // falls through to notFound.
    for (auto id : TRY(candidateIds(context, accountId, wishId)))
        if (auto updated = TRY(context.repository.updateWish(accountId, id, patch)))
            return Envelope{wishJson(*updated)};
    return fail(ApiCode::notFound, "愿望不存在");
}

ApiOutcome removeWish(HandlerContext& context, std::int64_t accountId, const std::string& wishId) {
    // Same resolution as updateWish: the first row actually removed ends the search.
    for (auto id : TRY(candidateIds(context, accountId, wishId)))
        if (TRY(context.repository.removeWish(accountId, id))) return Envelope{Json::object()};
    return fail(ApiCode::notFound, "愿望不存在");
}

} // namespace wt::service
