// One registry of the game's process-wide state. Every class that keeps static fields (the game
// context, scores, the static Ins and Instance handles) registers a reset function here, and
// ResetAll() puts the whole process back as it was at launch, so a test can close and start the app
// again on the same preference store. State that belongs to one running game (pools, singletons,
// the board art) lives in its engine's Registry instead and goes with the engine.
#pragma once

namespace engine {

class Statics {
  public:
    using ResetFn = void (*)();

    // Adds a reset function; registering the same function twice keeps one entry.
    static void Register(ResetFn reset);
    // Runs every registered reset, in registration order.
    static void ResetAll();

    // Registers at static initialisation: `inline static engine::Statics::Registrar r{&Reset};`.
    struct Registrar {
        explicit Registrar(ResetFn reset) { Register(reset); }
    };
};

}  // namespace engine
