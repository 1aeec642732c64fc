/*
 * Keeps a process-wide list of engine bindings and sends preference access to the newest one whose
 * engine is still alive, or to a shared in-memory store when there is none.
 */
#include "settings/engine_binding.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/memory_prefs_backend.h"
#include "engine/prefs_store.h"

namespace lumora {
namespace {

// Live bindings, oldest first.
std::vector<const EngineBinding*>& Bindings() {
    static std::vector<const EngineBinding*> bindings;
    return bindings;
}

}  // namespace

EngineBinding::EngineBinding(engine::Engine& engine) : _engine(engine), _engineLife(engine.Life()) {
    Bindings().push_back(this);
}

EngineBinding::~EngineBinding() {
    auto& bindings = Bindings();
    // Removes by value and not from the end, since bindings may be destroyed in any order.
    bindings.erase(std::remove(bindings.begin(), bindings.end(), this), bindings.end());
}

engine::Engine* EngineBinding::Bound() {
    const auto& bindings = Bindings();
    // A binding can outlive its engine, leaving its reference dangling, so the life handle is
    // checked before the engine is touched.
    for (auto it = bindings.rbegin(); it != bindings.rend(); ++it)
        if ((*it)->_engineLife.Alive()) return &(*it)->_engine;
    return nullptr;
}

engine::PrefsStore& EngineBinding::Prefs() {
    if (engine::Engine* bound = Bound()) return bound->Prefs();
    // Never destroyed: a facade may be read while the program exits.
    static auto* fallback = new engine::PrefsStore(
        engine::MakeMemoryPrefsBackend(std::make_shared<engine::MemoryPrefsDisk>()));
    engine::Log::Error("Preferences read with no engine bound; using a store in memory");
    return *fallback;
}

}  // namespace lumora
