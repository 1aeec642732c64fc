// The desktop's preferences backend: one SQLite database file, written in one transaction per
// flush. Opening never fails the game: a damaged file is moved aside and replaced by an empty
// one, and where no file can be written the backend keeps nothing and refuses commits.
// The browser build leaves this unit out and supplies a backend of its own.
#pragma once

#include <memory>
#include <string>

#include "engine/prefs_store.h"

namespace engine {

// Opens the store at `path`, creating the file if missing; the directory must exist already.
[[nodiscard]] std::unique_ptr<PrefsBackend> OpenSqlitePrefsBackend(const std::string& path);

}  // namespace engine
