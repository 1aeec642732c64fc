// A preferences backend that keeps its values in memory: the store of tests, and of any build
// with nowhere to save. The "disk" is shared and outlives a store, so a test can close a store
// and open another on the same values, as the game does across a restart.
#pragma once

#include <memory>

#include "engine/prefs_store.h"

namespace engine {

// What survives between stores; it changes only when a commit succeeds.
struct MemoryPrefsDisk {
    PrefsMap values;
};

[[nodiscard]] std::unique_ptr<PrefsBackend> MakeMemoryPrefsBackend(
    std::shared_ptr<MemoryPrefsDisk> disk);

}  // namespace engine
