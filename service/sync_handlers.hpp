#pragma once
// The synchronised settings record and work days: reads, and writes under the rule that the copy
// changed last wins (a losing write answers `applied` false with the service's copy).

#include "service/api_message.hpp"
#include "service/handler_context.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace wt::service {

ApiOutcome getSettings(HandlerContext& context, std::int64_t accountId);
ApiOutcome putSettings(HandlerContext& context, const ApiRequest& request, std::int64_t accountId);
ApiOutcome getWorkLog(HandlerContext& context, const ApiRequest& request, std::int64_t accountId);
ApiOutcome putWorkDay(HandlerContext& context, const ApiRequest& request, std::int64_t accountId,
                      const std::string& date);

// The stored settings with their revision and time, or null.
Result<Json> settingsExport(HandlerContext& context, std::int64_t accountId);
// Date key → `minutes`, `billing` (when stored), `revision`, `modifiedAt`.
Json workLogJson(const std::vector<WorkDayRecord>& days);

} // namespace wt::service
