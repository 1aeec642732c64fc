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
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "desktop/options.h"
#include "desktop/view_layout.h"
#include "engine/frame_pacer.h"
#include "engine/math.h"
#include "platform/ad_pointer_gate.h"
#include "platform/ad_screen.h"
#include "platform/desktop_data_dir_lock.h"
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

class HeldAudioBackend;
class SdlAdOverlay;
class SdlRenderer;
class SdlGamepad;
class SdlToast;

// The assets folder the build points at.
std::string DefaultAssetsDir();
// The label font (DejaVu Sans Bold from fonts-dejavu-core).
std::string DefaultFontFile();

// `lumora --reminders`: prints the reminders kept in the data directory that are still to
// come, soonest first; 0, or 1 when the file cannot be read.
int PrintReminders(const Options& options);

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
                                                   const std::string& dataDir, std::uint64_t seed);
    // The frame as the window shows it, without the notice, to `pngPath`.
    bool CaptureFrame(const std::string& pngPath, std::string& error);
    // Without --settle, always; with it, once no background work is pending or 10 s have gone.
    bool Settled();
    // The test ads of both networks (or the scripted ones that never fill, for "off").
    void MakeAds(platform::PlatformServices& services, platform::ScriptedPlatform& scripted,
                 engine::MainThreadPoster post, std::uint64_t seed);
    // --show-ad: loads a creative straight through the SDK and shows it once loaded.
    void ShowTestAd(const std::string& format);
    // A key as the keyboard sends it: to a full-screen ad while one is up (Escape closes it
    // once it may be closed, the rest are dropped), otherwise to the game.
    void PressKey(const std::string& key);
    // A level is being played (the board cursor moves, not the focus ring).
    bool InPlay();
    // The window in points and the drawable output in pixels.
    struct Sizes {
        engine::Vector2 window;
        engine::Vector2 output;
    };
    Sizes WindowSizes() const;
    // Output pixels per window point (2 on a HiDPI screen).
    float PixelScale() const;
    enum PointerPhase { kDown, kMove, kUp };

    // False when the game runs without a data folder; `refused` is set when another copy of the
    // game holds it, and then this one must not start.
    bool OpenDataDir(std::string& refused);
    bool OpenVideo();
    // SDL's software renderer drawing into the window's own surface; null when there is none.
    SDL_Renderer* WindowSurfaceRenderer();
    void OpenSound();
    void SetWindowIcon();
    void Layout();
    // Lays the view out again when a banner came or went.
    void FollowBanners();
    void HandleEvent(const SDL_Event& event);
    void Pointer(engine::Vector2 windowPoint, PointerPhase phase);
    void SetPaused(bool paused);
    void SetFocused(bool focused);
    void ToggleFullscreen();
    // Draws the frame unless the window already shows it; whether it drew.
    bool DrawFrame();
    // One frame of the display: its refresh period, or 1/60 s when it does not say.
    Clock::duration FramePeriod() const;
    bool WriteScreenshot();
    void CallHandler(const std::string& name);

    Options _options;
    TimePoint _started;
    std::string _dataDir;
    std::unique_ptr<platform::DataDirLock> _dataDirLock;
    std::ofstream _logFile;
    std::size_t _logBytes = 0;

    bool _offscreen = false;
    SDL_Window* _window = nullptr;
    SDL_Surface* _surface = nullptr;  // the offscreen target of a screenshot
    SDL_Renderer* _sdlRenderer = nullptr;
    bool _vsync = false;
    // Drawing with the software renderer into the window's own surface, which keeps the last
    // frame: a frame draws and presents only what changed.
    bool _windowSurface = false;
    ViewRect _view;
    std::unique_ptr<GameSession> _session;
    engine::Engine* _engine = nullptr;       // the session's
    HeldAudioBackend* _heldSound = nullptr;  // the engine's backend until OpenSound
    std::future<void> _mixerLoading;         // from the first frame until OpenSound
    std::unique_ptr<SdlRenderer> _renderer;
    std::unique_ptr<SdlToast> _toast;
    std::unique_ptr<SdlGamepad> _gamepad;  // a window run's game controllers
    bool _toastOnScreen = false;

    // The test ads on screen (null with --ads off), drawn over the game.
    std::shared_ptr<platform::AdScreen> _adScreen;
    platform::AdScreen::Reserve _adReserve;
    std::unique_ptr<SdlAdOverlay> _adOverlay;
    platform::AdPointerGate _adGate;
    // What --show-ad loaded.
    std::unique_ptr<platform::BannerAd> _shownBanner;
    std::unique_ptr<platform::InterstitialAd> _shownInterstitial;
    std::string _shownPlacement;  // a video placement waiting to be ready

    bool _running = true;
    bool _paused = false;
    bool _focused = true;
    bool _pointerHeld = false;
    std::optional<std::int64_t> _finger;  // the touch that acts as the pointer
    std::deque<std::string> _keys;        // --keys still to press, one a frame
    std::uint64_t _frames = 0;
    // --level, --call and --keys have been given to the game; the frames --settle waited
    // beyond --after-frame, which --frames does not count.
    bool _begun = false;
    std::uint64_t _frameShift = 0;
    std::optional<TimePoint> _settleSince;
    std::uint64_t _presented = 0;
    std::uint64_t _rests = 0;  // steps that came after a rest of a still picture
    engine::FramePacer _pacer;
    std::optional<std::uint64_t> _shown;  // the signature of the frame on screen
    std::uint64_t _shownAds = 0;          // the signature of the ads over it
    bool _redraw = true;                  // the screen needs a full frame, changed or not
};

}  // namespace lumora::desktop
