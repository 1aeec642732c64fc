// One run of the game, from start-up to quitting: the one way every program, test and benchmark
// starts the game. It owns the engine and a frame runner, registers the assets, builds the
// scene and, when it ends, quits in order. The front-end around it (a window, the headless
// driver, a browser page) feeds input and frames and draws; it needs nothing else to boot.
//
//   GameSession session({.seed = 7, .prefs = engine::MakeMemoryPrefsBackend(disk)});
//   session.RunUntilHomePage();
//   session.StartAtLevel(3);
//   session.Runner().Seconds(1);
#pragma once

#include <cstdint>
#include <memory>

#include "engine/engine.h"
#include "engine/frame_runner.h"
#include "engine/prefs_store.h"

namespace lumora {

class AssetSource;
class ManagerController;

struct GameSessionConfig {
    int screenWidth = 1080;
    int screenHeight = 1920;
    std::uint64_t seed = 0;
    // The frame time of Runner().
    float frameSeconds = 1.0f / 60.0f;
    // Where preferences live; an in-memory store that nothing outlives when null.
    std::unique_ptr<engine::PrefsBackend> prefs = nullptr;
    // The pictures and sounds; the generated stand-ins when null. Used only while the session
    // is constructed.
    const AssetSource* assets = nullptr;
    // The platform services of the run (ads, analytics, remote configuration, ...) join this
    // config as one bundle when the platform layer exists.
};

class GameSession {
  public:
    // Puts the process-wide state back as at launch, makes the engine, registers the assets
    // and builds the scene. No frame runs yet.
    explicit GameSession(GameSessionConfig config);
    // Quits in order: the quit notice (which flushes the store), then the engine with the
    // scene, then the process-wide state back as at launch.
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    engine::Engine& GetEngine() { return *_engine; }
    engine::FrameRunner& Runner() { return *_runner; }
    ManagerController& Controller() { return *_controller; }

    // Runs frames until the home page is up, at most `maxFrames`; true when it came up.
    bool RunUntilHomePage(std::int64_t maxFrames = 600);
    // Starts `level` (1-based) the way the home page's play button starts a level, without the
    // first-start tutorial, which would cover the board. Runs no frame.
    void StartAtLevel(int level);

  private:
    std::unique_ptr<engine::Engine> _engine;
    std::unique_ptr<engine::FrameRunner> _runner;
    ManagerController* _controller = nullptr;
};

}  // namespace lumora
