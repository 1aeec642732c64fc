// Where the headless driver keeps the preference store of a data directory. The native driver
// uses the desktop's SQLite file; a build without SQLite (the one node runs) uses a text file
// through whatever file system the build has, so a data directory outlives a run there too.
#pragma once

#include <memory>
#include <string>

#include "engine/prefs_store.h"

namespace lumora {

// The backend for the store in `dataDir`, which exists already. Never fails: a backend that
// cannot save logs why and refuses commits.
std::unique_ptr<engine::PrefsBackend> OpenDriverPrefsBackend(const std::string& dataDir);

}  // namespace lumora
