/*
 * Adds and removes extra income items by copying the current settings, editing the item list and
 * handing the whole record to AppState::applyParams. Each call answers the settings that
 * applyParams returns, or its error. A new item's id comes from the clock's milliseconds, moved
 * past any id already in use.
 */
#include "bridge/extra_income_methods.hpp"

#include "bridge/params_reader.hpp"
#include "bridge/typed_amount.hpp"

#include <algorithm>

namespace wt {

namespace {

constexpr const char* defaultNote = "提成/绩效";

// Counts up from nowMs until no item has that id, checking the whole list each time. For example,
// with items "1000" and "1001" and nowMs 1000, the id becomes "1002".
std::string freeId(const ExtraIncomeList& list, std::int64_t nowMs) {
    const auto taken = [&list](const std::string& id) {
        return std::ranges::any_of(list, [&id](const ExtraIncomeItem& item) { return item.id == id; });
    };
    while (taken(std::to_string(nowMs))) ++nowMs;
    return std::to_string(nowMs);
}

Result<SalaryParams> addExtraIncome(AppState& state, const Json& params, std::int64_t nowMs) {
    const std::optional<double> amount = typedAmount(params, "amount");
    // A missing or non-positive amount is refused before anything else is read.
    if (!amount || *amount <= 0) return failure(ErrorCode::invalidArgument, extraIncomeAmountMessage);
    const ParamsReader reader(params);
    std::string note = reader.optionalText("note");
    // An empty note, whether given or absent, becomes the default note.
    if (note.empty()) note = defaultNote;
    SalaryParams next = state.params().get();
    std::vector<ExtraIncomeItem> items = next.extraIncome.items();
    // The date is taken as given here; applyParams judges the whole record.
    items.push_back(ExtraIncomeItem{freeId(next.extraIncome, nowMs), *amount, reader.optionalText("date"),
                                    std::move(note), nullptr});
    next.extraIncome.assign(std::move(items));
    // Only the copy is edited, so the state changes only if applyParams accepts it.
    return state.applyParams(next);
}

Result<SalaryParams> removeExtraIncome(AppState& state, const Json& params) {
    const std::string id = TRY(ParamsReader(params).text("id"));
    SalaryParams next = state.params().get();
    std::vector<ExtraIncomeItem> items = next.extraIncome.items();
    // Removes every item with that id. An unknown id leaves the list as it was, but the record
    // still goes through applyParams.
    std::erase_if(items, [&id](const ExtraIncomeItem& item) { return item.id == id; });
    next.extraIncome.assign(std::move(items));
    return state.applyParams(next);
}

} // namespace

void addExtraIncomeMethods(Dispatcher& dispatcher, AppState& state, const Clock& clock) {
    dispatcher.addSync("extraIncome.add", [&state, &clock](const Json& params) -> RpcResult {
        return toJson(TRY(addExtraIncome(state, params, clock.nowMs())));
    });
    dispatcher.addSync("extraIncome.remove", [&state](const Json& params) -> RpcResult {
        return toJson(TRY(removeExtraIncome(state, params)));
    });
}

} // namespace wt
