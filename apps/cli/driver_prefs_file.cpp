/*
 * Keeps the preferences in `prefs.txt`; a build can link only one definition of this function.
 */
#include <filesystem>

#include "driver_prefs.h"
#include "engine/file_prefs_backend.h"

namespace lumora {

std::unique_ptr<engine::PrefsBackend> OpenDriverPrefsBackend(const std::string& dataDir) {
    return engine::OpenFilePrefsBackend((std::filesystem::path(dataDir) / "prefs.txt").string());
}

}  // namespace lumora
