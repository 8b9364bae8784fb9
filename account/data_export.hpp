#pragma once
// The export document: everything the machine holds for the current owner and, when the service
// answers, the account's own export. Writing it to a file is the caller's (the native save
// dialog, or a download in browser mode). Core thread only.

#include "account/service_client.hpp"
#include "base/json.hpp"
#include "base/result.hpp"

#include <boost/asio/awaitable.hpp>

namespace wt {

class LocalStore;

inline constexpr const char* exportSwitchedMessage = "账号已切换，请重新导出";

// The local part, read from the store as stored (not repaired).
Json buildLocalExport(const LocalStore& store);

// The document's text (two-space JSON). A change of owner while the account export was awaited
// answers aborted with exportSwitchedMessage, so no file mixes two owners.
boost::asio::awaitable<Result<std::string>> buildExportText(LocalStore& store, ServiceClient& client);

} // namespace wt
