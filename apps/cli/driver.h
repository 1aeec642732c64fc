// The headless driver: one run of the game without a window, commanded one line at a time.
// Each command answers with exactly one line of JSON ({"ok":true,...} or {"ok":false,
// "error":"..."}); log lines go elsewhere. The driver owns the game session of the run and can
// end it and start another on the same data directory (a restart of the app). Its commands are
// one table in driver.cpp: name, usage, number of arguments and handler.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/wall_clock.h"
#include "platform/device.h"
#include "platform/scripted_notifications.h"

namespace engine {
class Engine;
}  // namespace engine

namespace platform {
struct ScriptedPlatform;
}  // namespace platform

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
    // What reachability reports: "lan", "carrier" or "none".
    std::string network = "lan";
    // The ad networks behind the game: "scripted" (every load fills at once), "fill" (the
    // same, said outright), "nofill" (every load fails with "No fill", nothing is ready on the
    // second network) or "off" (no ad SDKs at all).
    std::string ads = "scripted";
    // Packages the installed-app check reports as installed.
    std::vector<std::string> installed;
    // The calendar clock at start; unset: the scripted clock's own date.
    std::optional<engine::LocalDateTime> now;
    // Whether the device has a share sheet; without one the share button does nothing.
    bool share = false;
};

// Whether `name` is one of the --ads profiles.
bool IsAdsProfile(const std::string& name);

// "PKG,PKG" as its packages, empty parts left out.
std::vector<std::string> ParsePackageList(const std::string& text);

// "lan", "carrier" or "none" as what reachability reports, or nothing.
std::optional<platform::Reachability> ParseReachability(const std::string& name);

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
    // Views of the run's scripted services (the remote configuration is a real one).
    std::unique_ptr<platform::ScriptedPlatform> _scripted;
    bool _quit = false;
    // What a restart keeps, as the device would: the calendar clock as last set, and the
    // reminders still pending when the run ended.
    std::optional<engine::LocalDateTime> _clockNow;
    std::vector<platform::ScriptedNotifications::Pending> _pendingReminders;
};

}  // namespace lumora
