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
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/engine.h"
#include "engine/frame_runner.h"
#include "engine/main_thread_queue.h"
#include "engine/prefs_store.h"
#include "platform/platform_services.h"
#include "settings/engine_binding.h"

namespace lumora {

class AssetSource;
class KeyboardControl;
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
    // Makes the outside services of the run (ads, analytics, remote configuration, ...) as one
    // bundle. They deliver through the engine's main-thread queue, whose poster they are given.
    // When null the run gets the all-scripted bundle, readable through Scripted().
    std::function<platform::PlatformServices(engine::MainThreadPoster)> platform = nullptr;
    // The persistent data folder the scripted bundle reports.
    std::string dataFolder = {};
    // Where sounds go from the start, the music the scene starts included; the engine's
    // recording backend when null.
    std::unique_ptr<engine::AudioBackend> audio = nullptr;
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
    // The keyboard's way into the game (see keyboard_control.h).
    KeyboardControl& Keyboard() { return *_keyboard; }
    platform::PlatformServices& Services() { return _services; }
    // The scripted services, for a test or the driver to script and read back; null when the
    // config brought its own bundle.
    platform::ScriptedPlatform* Scripted() { return _scripted.get(); }

    // Runs frames until the home page is up, at most `maxFrames`; true when it came up.
    bool RunUntilHomePage(std::int64_t maxFrames = 600);
    // Starts `level` (1-based) the way the home page's play button starts a level, without the
    // first-start tutorial, which would cover the board. Runs no frame.
    void StartAtLevel(int level);
    // The window went to the background while the player may not be looking: a level being
    // played opens the pause overlay, so its clock stops. Unlike the pause button this opens no
    // interstitial and counts no occasion for one, and a video on screen plays on to the
    // outcome it would have had. Anything else (a page, an overlay or a popup already up) is
    // left as it is. True when it paused.
    bool PauseLevelInPlay();

  private:
    // Declared before the engine, so they outlive it: what the scene holds of them goes first.
    std::unique_ptr<platform::ScriptedPlatform> _scripted;
    platform::PlatformServices _services;
    std::unique_ptr<engine::Engine> _engine;
    engine::Registration _servicesLent;
    // The game's static facades (DataManager, Context, ...) read this run's engine.
    std::optional<EngineBinding> _binding;
    std::unique_ptr<engine::FrameRunner> _runner;
    ManagerController* _controller = nullptr;
    KeyboardControl* _keyboard = nullptr;
};

}  // namespace lumora
