// A preferences backend that keeps every value in one small text file, rewritten whole on each
// commit through a temporary file and a rename, so a reader sees the old values or the new ones
// and never half of a commit. It needs nothing but the C++ file streams, so it works on any file
// system a build has: the headless driver built for node uses it over node's own file system.
// It does not sync to disk: a power cut right after a commit may lose that commit, not the file.
#pragma once

#include <memory>
#include <string>

#include "engine/prefs_store.h"

namespace engine {

// Opens the store at `path`; a missing file is an empty store, created on the first commit. A
// file that is not a store is renamed to "<path>.corrupt-<n>" with a log line and the store starts
// empty; where that rename fails, the backend keeps nothing and refuses commits.
std::unique_ptr<PrefsBackend> OpenFilePrefsBackend(const std::string& path);

}  // namespace engine
