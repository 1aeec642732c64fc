// The desktop's preferences backend: one SQLite database file, written in one transaction per
// flush. Opening never fails the game. A file SQLite finds damaged (or that is not a store of
// ours) is moved aside and replaced by an empty one. A sound file that cannot be written now
// (full disk, read-only file or folder, a lock, a side file in the way) is left exactly as it
// is: the backend gives what it could read, refuses commits (CanSave() is false) and tries the
// file again whenever the store asks (Reopen(), at every flush), so the game saves by itself
// once the fault is gone.
// The browser build leaves this unit out and supplies a backend of its own.
#pragma once

#include <memory>
#include <string>

#include "engine/prefs_store.h"

namespace engine {

// Opens the store at `path`, creating the file if missing; the directory must exist already.
[[nodiscard]] std::unique_ptr<PrefsBackend> OpenSqlitePrefsBackend(const std::string& path);

}  // namespace engine
