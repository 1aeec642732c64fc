// The desktop game around one game session: the data directory and its log and preference
// store, the window (or, for a screenshot, an offscreen surface), sound, the assets folder, and
// the frame loop that turns SDL events into pointer input and app notices. main() makes one
// SdlApp from the parsed options and returns what Run returns; the game itself decides what
// a tap or a pause means.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "desktop/options.h"
#include "desktop/view_layout.h"
#include "engine/math.h"
#include "platform/platform_services.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Window;
union SDL_Event;

namespace engine {
class Engine;
}  // namespace engine

namespace lumora {
class GameSession;
}  // namespace lumora

namespace lumora::desktop {

class SdlRenderer;

// The assets folder the build points at.
std::string DefaultAssetsDir();
// The label font (DejaVu Sans Bold from fonts-dejavu-core).
std::string DefaultFontFile();

class SdlApp {
  public:
    using Clock = std::chrono::steady_clock;
    using TimePoint = Clock::time_point;

    // `started` is when the process began, for the start-up time in the log.
    SdlApp(Options options, TimePoint started);
    ~SdlApp();
    SdlApp(const SdlApp&) = delete;
    SdlApp& operator=(const SdlApp&) = delete;

    // Runs until the window closes or the frame limit is reached; the exit code.
    int Run();

  private:
    // The run's outside services; `dataDir` is empty when the data directory is not usable.
    platform::PlatformServices MakeDesktopPlatform(engine::MainThreadPoster post,
                                                   const std::string& dataDir) const;
    enum PointerPhase { kDown, kMove, kUp };

    bool OpenDataDir();
    bool OpenVideo();
    void OpenSound();
    void SetWindowIcon();
    void Layout();
    void HandleEvent(const SDL_Event& event);
    void Pointer(engine::Vector2 windowPoint, PointerPhase phase);
    void SetPaused(bool paused);
    void SetFocused(bool focused);
    void ToggleFullscreen();
    void DrawFrame();
    // One frame of the display: its refresh period, or 1/60 s when it does not say.
    Clock::duration FramePeriod() const;
    bool WriteScreenshot();
    void CallHandler(const std::string& name);

    Options _options;
    TimePoint _started;
    std::string _dataDir;
    std::ofstream _logFile;
    std::size_t _logBytes = 0;

    bool _offscreen = false;
    SDL_Window* _window = nullptr;
    SDL_Surface* _surface = nullptr;  // the offscreen target of a screenshot
    SDL_Renderer* _sdlRenderer = nullptr;
    bool _vsync = false;
    ViewRect _view;
    std::unique_ptr<GameSession> _session;
    engine::Engine* _engine = nullptr;  // the session's
    std::unique_ptr<SdlRenderer> _renderer;

    bool _running = true;
    bool _paused = false;
    bool _focused = true;
    bool _pointerHeld = false;
    std::optional<std::int64_t> _finger;  // the touch that acts as the pointer
    std::deque<std::string> _keys;        // --keys still to press, one a frame
    std::uint64_t _frames = 0;
    std::uint64_t _presented = 0;
    std::optional<std::uint64_t> _shown;  // the signature of the frame on screen
    bool _redraw = true;                  // the screen needs a full frame, changed or not
};

}  // namespace lumora::desktop
