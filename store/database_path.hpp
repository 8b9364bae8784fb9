#pragma once
// Where the local database lives: $XDG_DATA_HOME/wagetick when that names an absolute folder,
// else ~/.local/share/wagetick (relative XDG paths are ignored, as the XDG base directory rules say).

#include <filesystem>
#include <optional>
#include <string_view>

namespace wt {

inline constexpr std::string_view localStoreFileName = "wagetick.db";

// The database file for the given environment values (empty when unset); none when neither gives an
// absolute folder.
std::optional<std::filesystem::path> databasePathFor(std::string_view xdgDataHome, std::string_view home);

// The same for this process's environment.
std::optional<std::filesystem::path> defaultDatabasePath();

} // namespace wt
