#pragma once
// The extra income ledger as calls. Both change the settings record's `extraIncome` through
// AppState::applyParams, so the record is validated whole, stored, published and queued, or nothing
// happens.
//
// extraIncome.add {amount: number | text typed, note?: text, date: YYYY-MM-DD} -> Params. The
// amount is read as decimal notation; none, 0 or below answers INVALID_ARGUMENT "请输入有效金额".
// An empty note is stored as "提成/绩效". The new item's id is the clock's milliseconds as text
// (the next free number when taken). A record the rules refuse (an amount above 1e9, a note over
// 1000 characters, a date that is no real date) answers INVALID_ARGUMENT with their message
// ("外快记录格式无效").
// extraIncome.remove {id: text} -> Params: the record without the items of that id.

#include "base/clock.hpp"
#include "bridge/dispatcher.hpp"
#include "store/app_state.hpp"

namespace wt {

inline constexpr const char* extraIncomeAmountMessage = "请输入有效金额";

void addExtraIncomeMethods(Dispatcher& dispatcher, AppState& state, const Clock& clock);

} // namespace wt
