// The headless driver: one run of the game without a window, commanded one line at a time.
// Each command answers with exactly one line of JSON ({"ok":true,...} or {"ok":false,
// "error":"..."}); log lines go elsewhere. The driver owns the engine of the run and can end it
// and start another on the same data directory (a restart of the app).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "settings/engine_binding.h"

namespace engine {
class Engine;
class FrameRunner;
}  // namespace engine

namespace lumora {

class ManagerController;

struct DriverOptions {
    std::string dataDir;
    std::uint64_t seed = 0;
    int screenWidth = 1080;
    int screenHeight = 1920;
    float dt = 1.0f / 60.0f;
    std::string remoteConfig;
};

class Driver {
  public:
    explicit Driver(DriverOptions options);
    ~Driver();

    // Runs one command line and returns its one-line JSON answer. Sets Quit() on "quit".
    std::string Execute(const std::string& line);
    bool Quit() const { return _quit; }

    engine::Engine& GetEngine() { return *_engine; }

  private:
    void StartRun();
    void EndRun();

    DriverOptions _options;
    std::unique_ptr<engine::Engine> _engine;
    // The game's static facades read _engine while it runs.
    std::optional<EngineBinding> _binding;
    std::unique_ptr<engine::FrameRunner> _runner;
    ManagerController* _controller = nullptr;
    bool _quit = false;
};

}  // namespace lumora
