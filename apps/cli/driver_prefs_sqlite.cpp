/*
 * Keeps the preferences in `prefs.db` under the data directory, through the engine's SQLite
 * backend.
 */
#include <filesystem>

#include "driver_prefs.h"
#include "engine/sqlite_prefs_backend.h"

namespace lumora {

std::unique_ptr<engine::PrefsBackend> OpenDriverPrefsBackend(const std::string& dataDir) {
    return engine::OpenSqlitePrefsBackend((std::filesystem::path(dataDir) / "prefs.db").string());
}

}  // namespace lumora
