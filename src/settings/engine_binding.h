// Binds the game's static facades that have no object of their own (DataManager over the
// preference store, Context over real time and the screen, the ad and services facades that
// reach their singletons) to the engine of the running game. Whoever boots the game makes one
// and keeps it for the run:
//
//     engine::Engine engine(std::move(config));
//     const EngineBinding binding(engine);   // unbinds when it goes
//
// Nothing binds itself: there is no "last engine made" rule. Bindings nest, and each one ends
// on its own whatever the order; the facades use the newest binding whose engine is alive.
// Without one they log an error and use a store of their own (defaults, nothing saved).
#pragma once

#include "engine/handle.h"

namespace engine {
class Engine;
class PrefsStore;
}  // namespace engine

namespace lumora {

class [[nodiscard]] EngineBinding {
  public:
    explicit EngineBinding(engine::Engine& engine);
    ~EngineBinding();
    EngineBinding(const EngineBinding&) = delete;
    EngineBinding& operator=(const EngineBinding&) = delete;

    // The engine of the newest live binding, or nullptr.
    [[nodiscard]] static engine::Engine* Bound();
    // The bound engine's preference store; without a bound engine, an error line and a
    // store kept only in memory.
    [[nodiscard]] static engine::PrefsStore& Prefs();

  private:
    engine::Engine& _engine;
    engine::LifeRef _engineLife;
};

}  // namespace lumora
