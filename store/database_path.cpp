/*
 * Builds the database path from XDG_DATA_HOME, else from HOME, using whichever is first absolute.
 * defaultDatabasePath passes unset variables as empty text, and empty text is never absolute.
 */
#include "store/database_path.hpp"

#include <cstdlib>

namespace wt {

std::optional<std::filesystem::path> databasePathFor(std::string_view xdgDataHome, std::string_view home) {
    const std::filesystem::path xdg(xdgDataHome);
    if (xdg.is_absolute()) return xdg / "wagetick" / localStoreFileName;
    const std::filesystem::path homeFolder(home);
    if (homeFolder.is_absolute()) return homeFolder / ".local" / "share" / "wagetick" / localStoreFileName;
    return std::nullopt;
}

std::optional<std::filesystem::path> defaultDatabasePath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    return databasePathFor(xdg ? xdg : "", home ? home : "");
}

} // namespace wt
