// The headless driver: one run of the game without a window, commanded one line at a time.
// Each command answers with exactly one line of JSON ({"ok":true,...} or {"ok":false,
// "error":"..."}); log lines go elsewhere. The driver owns the game session of the run and can
// end it and start another on the same data directory (a restart of the app). Its commands are
// one table in driver.cpp: name, usage, number of arguments and handler.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {
class Engine;
}  // namespace engine

namespace lumora {

class GameSession;
struct DriverCommands;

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

    engine::Engine& GetEngine();

  private:
    friend struct DriverCommands;

    void StartRun();
    void EndRun();

    DriverOptions _options;
    std::unique_ptr<GameSession> _session;
    bool _quit = false;
};

}  // namespace lumora
