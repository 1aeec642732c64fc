#include "desktop/sdl_app.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>
#include <thread>
#include <vector>

#include "ads/game_services_manager.h"
#include "desktop/asset_loader.h"
#include "desktop/reported_prefs_backend.h"
#include "desktop/sdl_ad_overlay.h"
#include "desktop/sdl_audio.h"
#include "desktop/sdl_gamepad.h"
#include "desktop/sdl_intents.h"
#include "desktop/sdl_renderer.h"
#include "desktop/sdl_screen_capture.h"
#include "desktop/sdl_toast.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/sqlite_prefs_backend.h"
#include "platform/ad_pointer_gate.h"
#include "platform/desktop_analytics.h"
#include "platform/desktop_downloads.h"
#include "platform/desktop_image_decoder.h"
#include "platform/desktop_installed_apps.h"
#include "platform/desktop_network.h"
#include "platform/desktop_notifications.h"
#include "platform/desktop_remote_config.h"
#include "platform/desktop_stop_signals.h"
#include "platform/scripted_ad_sdk.h"
#include "platform/scripted_notifications.h"
#include "platform/scripted_video_network.h"
#include "platform/test_ads_setup.h"
#include "presentation/templates.h"
#include "scene/button_handlers.h"
#include "scene/game_session.h"
#include "scene/keyboard_control.h"
#include "settings/data_manager.h"

namespace lumora::desktop {
namespace {

using engine::Log;
using engine::Str;
using engine::Vector2;

constexpr float kFrameSeconds = 1.0f / 60.0f;
// A frame after a stall (a dragged window, a debugger) counts as this long at most, so the
// level clock does not jump.
constexpr float kLongestFrame = 0.1f;
constexpr std::size_t kLogLimitBytes = 4u << 20;

std::uint64_t FreshSeed() {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

// The game's name of a key that plays (see keyboard_control.h); nullptr for any other.
const char* KeyName(SDL_Keycode key, Uint16 mod) {
    switch (key) {
        case SDLK_LEFT:
            return "Left";
        case SDLK_RIGHT:
            return "Right";
        case SDLK_UP:
            return "Up";
        case SDLK_DOWN:
            return "Down";
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return "Enter";
        case SDLK_SPACE:
            return "Space";
        case SDLK_h:
            return "H";
        case SDLK_s:
            return "S";
        case SDLK_ESCAPE:
            return "Escape";
        case SDLK_TAB:
            return (mod & KMOD_SHIFT) != 0 ? "Shift+Tab" : "Tab";
        default:
            return nullptr;
    }
}

bool IsArrow(SDL_Keycode key) {
    return key == SDLK_LEFT || key == SDLK_RIGHT || key == SDLK_UP || key == SDLK_DOWN;
}

std::vector<std::string> SplitAtCommas(const std::string& list) {
    std::vector<std::string> parts;
    for (std::size_t from = 0; from < list.size();) {
        const std::size_t comma = std::min(list.find(',', from), list.size());
        if (comma > from) parts.push_back(list.substr(from, comma - from));
        from = comma + 1;
    }
    return parts;
}

// The name of the OpenGL driver behind `renderer` when it rasterises on the processor (Mesa's
// llvmpipe, softpipe or classic software rasteriser); empty for a graphics card or a renderer
// that is not OpenGL.
std::string SoftwareRasteriser(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0)
        return {};
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString != nullptr ? getString(kGlRenderer) : nullptr;
    if (name == nullptr) return {};
    const std::string text(reinterpret_cast<const char*>(name));
    for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer"})
        if (text.find(software) != std::string::npos) return text;
    return {};
}

double SecondsSince(SdlApp::TimePoint start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A kernel graphics driver offers a render node for each card; a machine without one (a
// server, a virtual machine without 3D) has none, and its OpenGL is Mesa's software rasteriser.
bool HasRenderNode() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error))
        if (entry.path().filename().string().starts_with("renderD")) return true;
    return false;
}

double MillisecondsSince(SdlApp::TimePoint start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

}  // namespace

// An install puts the program in PREFIX/bin and its art and sounds in PREFIX/share/lumora, and
// the build tree lays its programs out the same way (share/lumora there links to the source
// tree's assets), so the program finds them from where it is, wherever it was built or copied.
std::string DefaultAssetsDir() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return "share/lumora";
    return (program.parent_path().parent_path() / "share" / "lumora").string();
}

std::string DefaultFontFile() {
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}

int PrintReminders(const Options& options) {
    const std::string dataDir =
        ResolveDataDir(options, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    std::string error;
    const std::vector<platform::ScheduledReminder> kept = platform::ReadReminders(dataDir, error);
    if (!error.empty()) {
        std::fprintf(stderr, "lumora: %s\n", error.c_str());
        return 1;
    }
    // The list is made against the time the game takes as now, the machine's unless --now says.
    const engine::LocalDateTime now =
        options.now ? *options.now : platform::SystemCalendarClock().Now();
    const std::string list = platform::ListReminders(platform::StillAhead(kept, now));
    std::fputs(list.c_str(), stdout);
    return 0;
}

SdlApp::SdlApp(Options options, TimePoint started)
    : _options(std::move(options)),
      _started(started),
      _offscreen(!_options.screenshot.empty()),
      _toast(std::make_unique<SdlToast>(DefaultFontFile())) {}

SdlApp::~SdlApp() {
    // The renderer's textures and the engine's sounds go before the SDL objects they live in.
    // Ending the session delivers the quit notice, which flushes the store. The ad objects
    // --show-ad made go before the SDK that made them.
    _shownBanner.reset();
    _shownInterstitial.reset();
    _adOverlay.reset();
    _renderer.reset();
    _gamepad.reset();
    _engine = nullptr;
    _session.reset();
    if (_sdlRenderer != nullptr) SDL_DestroyRenderer(_sdlRenderer);
    if (_surface != nullptr) SDL_FreeSurface(_surface);
    if (_window != nullptr) SDL_DestroyWindow(_window);
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    Log::SetSink(Log::StderrSink);
}

bool SdlApp::OpenDataDir(std::string& refused) {
    _dataDir = ResolveDataDir(_options, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    std::error_code ec;
    std::filesystem::create_directories(_dataDir, ec);
    if (ec) {
        Log::Error(Str("Cannot create the data directory ", _dataDir, ": ", ec.message()));
        return false;
    }
    // Before the log is started afresh: that would empty the other copy's log.
    _dataDirLock = platform::DataDirLock::Take(_dataDir, refused);
    if (!_dataDirLock) return false;
    _logFile.open(std::filesystem::path(_dataDir) / "lumora.log", std::ios::trunc);
    Log::SetSink([this](const engine::LogLine& line) {
        Log::StderrSink(line);
        if (!_logFile.is_open()) return;
        _logBytes += line.text.size() + 10;
        if (_logBytes > kLogLimitBytes) {
            _logFile << "[" << LogLevelName(engine::LogLevel::Warning)
                     << "] the log is full; later lines go to standard error only\n";
            _logFile.close();
            return;
        }
        _logFile << "[" << LogLevelName(line.level) << "] " << line.text << '\n';
        _logFile.flush();
    });
    return true;
}

bool SdlApp::OpenVideo() {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (_offscreen) {
        // A screenshot needs no window and starts no video system, so it works on a machine
        // without a display: the software renderer draws the window's pixels into a surface,
        // exactly.
        _surface = SDL_CreateRGBSurfaceWithFormat(0, _options.windowWidth, _options.windowHeight,
                                                  32, SDL_PIXELFORMAT_RGB888);
        if (_surface != nullptr) _sdlRenderer = SDL_CreateSoftwareRenderer(_surface);
        if (_sdlRenderer == nullptr) {
            Log::Error(Str("Cannot make the offscreen surface: ", SDL_GetError()));
            return false;
        }
        return true;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error(Str("Cannot start the video system: ", SDL_GetError()));
        return false;
    }
    // A window asked larger than the display would hang off it, its buttons out of reach.
    SDL_Rect display;
    if (SDL_GetDisplayUsableBounds(0, &display) == 0) {
        const WindowSize asked{_options.windowWidth, _options.windowHeight};
        const WindowSize fitted = FitWindowToDisplay(asked, display.w, display.h);
        if (!(fitted == asked)) {
            Log::Info(Str("Window ", asked.width, "x", asked.height,
                          " is larger than the display (", display.w, "x", display.h,
                          "): opening it at ", fitted.width, "x", fitted.height));
            _options.windowWidth = fitted.width;
            _options.windowHeight = fitted.height;
        }
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (_options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    _window = SDL_CreateWindow("Lumora", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               _options.windowWidth, _options.windowHeight, flags);
    if (_window == nullptr) {
        Log::Error(Str("Cannot open the window: ", SDL_GetError()));
        return false;
    }
    SDL_SetWindowMinimumSize(_window, 180, 320);
    constexpr Uint32 kAccelerated = SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC;
    const bool driverChosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
    if (!driverChosen && !HasRenderNode()) {
        // Without a graphics card OpenGL could only be Mesa's software rasteriser, which the
        // game would not draw with (below); asking for it would still map the driver, some
        // 50 MB, and cost a third of the start-up.
        Log::Info(
            "No graphics card (no /dev/dri render node): drawing with the software "
            "renderer into the window");
        _sdlRenderer = WindowSurfaceRenderer();
    }
    if (_sdlRenderer == nullptr) _sdlRenderer = SDL_CreateRenderer(_window, -1, kAccelerated);
    if (_sdlRenderer == nullptr) {
        Log::Warning(Str("No accelerated renderer (", SDL_GetError(), "); drawing in software"));
        _sdlRenderer = WindowSurfaceRenderer();
    } else if (const std::string rasteriser =
                   _windowSurface ? std::string() : SoftwareRasteriser(_sdlRenderer);
               !rasteriser.empty() && !driverChosen) {
        // An OpenGL driver that rasterises on the processor (a machine or virtual machine
        // without a graphics card) costs several times what SDL's own software renderer does:
        // each frame it fills the whole back buffer in its threads. Drawing into the window's
        // own surface instead keeps the last frame there, so a frame draws and presents only
        // what changed. SDL_RENDER_DRIVER, when set, chooses the renderer instead.
        Log::Info(Str("OpenGL rasterises in software (", rasteriser,
                      "): drawing with the software renderer into the window"));
        SDL_DestroyRenderer(_sdlRenderer);
        _sdlRenderer = WindowSurfaceRenderer();
        if (_sdlRenderer == nullptr) {
            Log::Warning(Str("The window has no surface to draw into (", SDL_GetError(),
                             "): drawing with OpenGL after all"));
            _sdlRenderer = SDL_CreateRenderer(_window, -1, kAccelerated);
        }
    }
    if (_sdlRenderer == nullptr) {
        Log::Error(Str("Cannot make a renderer: ", SDL_GetError()));
        return false;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(_sdlRenderer, &info) == 0) {
        _vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        Log::Info(Str("Renderer: ", info.name, _vsync ? " with vsync" : ""));
    }
    return true;
}

SDL_Renderer* SdlApp::WindowSurfaceRenderer() {
    // The window's surface straight in memory, not a texture of an OpenGL renderer that SDL
    // would otherwise put behind it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Renderer* renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
    _windowSurface = renderer != nullptr;
    return renderer;
}

// The first character of the tile art, glancing, stands for the game in the task bar.
void SdlApp::SetWindowIcon() {
    if (_window == nullptr) return;
    const auto art = _engine->GetResources().LoadAllSprites("character/item");
    if (art.empty()) return;
    const auto& glance = art[art.size() / 2];
    if (SDL_Surface* icon = IMG_Load(glance->source.c_str())) {
        SDL_SetWindowIcon(_window, icon);
        SDL_FreeSurface(icon);
    }
}

void SdlApp::Layout() {
    int w = _options.windowWidth;
    int h = _options.windowHeight;
    if (_window != nullptr) SDL_GetRendererOutputSize(_sdlRenderer, &w, &h);
    // A phone lays its banner over the bottom of the game, where this game has its lowest
    // row of tiles and its buttons. Here the view steps aside instead: while a banner shows,
    // the 9:16 view is fitted between the banner bands (narrower, with bars beside it, as for
    // any window of another shape), so no tile or button is ever under an ad. The view
    // changes size only when a banner comes or goes, which a full-screen ad or a level start
    // usually covers.
    _adReserve = _adScreen ? _adScreen->Reserved(PixelScale()) : platform::AdScreen::Reserve{};
    _view = FitView(w, h, static_cast<int>(std::lround(_adReserve.top)),
                    static_cast<int>(std::lround(_adReserve.bottom)));
    if (_engine) _engine->SetScreenSize(_view.width, _view.height);
}

SdlApp::Sizes SdlApp::WindowSizes() const {
    int windowW = _options.windowWidth;
    int windowH = _options.windowHeight;
    int outputW = windowW;
    int outputH = windowH;
    if (_window != nullptr) SDL_GetWindowSize(_window, &windowW, &windowH);
    if (_sdlRenderer != nullptr) SDL_GetRendererOutputSize(_sdlRenderer, &outputW, &outputH);
    return {{static_cast<float>(windowW), static_cast<float>(windowH)},
            {static_cast<float>(outputW), static_cast<float>(outputH)}};
}

float SdlApp::PixelScale() const {
    const Sizes sizes = WindowSizes();
    return sizes.window.x > 0 && sizes.output.x > 0 ? sizes.output.x / sizes.window.x : 1.0f;
}

void SdlApp::FollowBanners() {
    if (!_adScreen || _adScreen->Reserved(PixelScale()) == _adReserve) return;
    Layout();
    _redraw = true;
}

void SdlApp::MakeAds(platform::PlatformServices& services, platform::ScriptedPlatform& scripted,
                     engine::MainThreadPoster post, std::uint64_t seed) {
    // Time is the engine's real time, and the pictures are the assets it loaded; both exist
    // by the time a load is asked for.
    platform::TestAdsSetup setup;
    setup.primary = _options.ads;
    setup.second = _options.adsFallback;
    setup.videoSeconds = _options.adVideoSeconds;
    setup.seed = seed;
    setup.post = post;
    setup.now = [this] { return _engine != nullptr ? _engine->Time().RealtimePrecise() : 0.0; };
    setup.pictures = [this](std::string_view path) -> std::shared_ptr<const engine::Sprite> {
        return _engine != nullptr ? _engine->GetResources().LoadSprite(path) : nullptr;
    };
    _adScreen = platform::InstallTestAds(services, scripted, setup);
}

platform::PlatformServices SdlApp::MakeDesktopPlatform(engine::MainThreadPoster post,
                                                       const std::string& dataDir,
                                                       std::uint64_t seed) {
    // The ads are test ads; everything else is the machine's own. Services that read another
    // (the reminders read the clock) come after it.
    platform::ScriptedPlatform scripted = platform::MakeScriptedPlatform(post, _dataDir);
    platform::PlatformServices services = std::move(scripted.services);
    services.remoteConfig =
        std::make_unique<platform::DesktopRemoteConfig>(post, dataDir, _options.remoteConfig);
    services.analytics = std::make_unique<platform::DesktopAnalytics>(dataDir);
    // The calendar is the machine's unless --now fixes it. The reminders read the clock they
    // are made with, so the scripted ones go before their clock does.
    services.notifications.reset();
    if (_options.now)
        scripted.clock->Set(*_options.now);
    else
        services.clock = std::make_unique<platform::SystemCalendarClock>();
    services.notifications =
        std::make_unique<platform::DesktopNotifications>(dataDir, *services.clock);
    if (_options.network.empty())
        services.network = std::make_unique<platform::DesktopNetwork>();
    else
        scripted.network->Set(_options.network == "lan"       ? platform::Reachability::Lan
                              : _options.network == "carrier" ? platform::Reachability::Carrier
                                                              : platform::Reachability::None);
    services.downloads = std::make_unique<platform::DesktopDownloads>(post);
    services.imageDecoder = std::make_unique<platform::DesktopImageDecoder>(post);
    services.installedApps = std::make_unique<platform::DesktopInstalledApps>();
    services.intents = std::make_unique<SdlIntents>(SdlSystem([this](const std::string& notice) {
        _toast->Show(notice);
        _redraw = true;
    }));
    services.screenCapture =
        std::make_unique<SdlScreenCapture>([this](const std::string& pngPath, std::string& error) {
            return CaptureFrame(pngPath, error);
        });
    // Last: the test ads open their links through the bundle's intents, which must be the
    // desktop's by now (the scripted ones above are gone once replaced).
    MakeAds(services, scripted, post, seed);
    return services;
}

bool SdlApp::CaptureFrame(const std::string& pngPath, std::string& error) {
    if (_renderer == nullptr || _engine == nullptr) {
        error = "nothing is drawn yet";
        return false;
    }
    int w = 0;
    int h = 0;
    if (SDL_GetRendererOutputSize(_sdlRenderer, &w, &h) != 0) {
        error = std::string("cannot read the output size: ") + SDL_GetError();
        return false;
    }
    const bool written = CaptureDrawing(
        _sdlRenderer, w, h, _view, [this] { _renderer->Draw(*_engine, _view); }, pngPath, error);
    if (written) Log::Info("Frame captured to " + pngPath);
    return written;
}

int SdlApp::Run() {
    Log::SetSink(Log::StderrSink);
    // Every mode listens for the stop signals itself (SDL would turn only SIGINT and SIGTERM into
    // a quit event, and a screenshot run reads no events at all); see the frame loop.
    platform::StopSignals::Catch();
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Without its pictures and sounds there is no game to show: say which folder and why, and
    // stop as for a bad option.
    const std::string assetsDir =
        _options.assetsDir.empty() ? DefaultAssetsDir() : _options.assetsDir;
    if (const std::string problem = AssetsFolderProblem(assetsDir); !problem.empty()) {
        Log::Error(Str("Cannot use the assets folder ", assetsDir, ": ", problem));
        return 2;
    }
    std::string refused;
    const bool dataDirReady = OpenDataDir(refused);
    if (!refused.empty()) {
        std::fprintf(stderr, "lumora: %s\n", refused.c_str());
        return 3;
    }
    if (!_options.remoteConfig.empty())
        Log::Info(Str("Remote configuration: ", _options.remoteConfig));

    // A screenshot run is silent unless asked otherwise.
    if (_offscreen) SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        Log::Error(Str("Cannot start SDL: ", SDL_GetError()));
        return 1;
    }
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0)
        Log::Warning(Str("PNG support is missing: ", IMG_GetError()));
    if (TTF_Init() != 0) Log::Warning(Str("Font support is missing: ", TTF_GetError()));
    if (!OpenVideo()) return 1;
    // Controllers play a window's game; one plugged in later arrives as an event.
    if (!_offscreen) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
            _gamepad = std::make_unique<SdlGamepad>();
        else
            Log::Warning(Str("No game controllers: ", SDL_GetError()));
    }
    Layout();
    const double videoReady = MillisecondsSince(_started);

    GameSessionConfig config;
    config.screenWidth = _view.width;
    config.screenHeight = _view.height;
    config.seed = _options.seed ? *_options.seed : FreshSeed();
    config.frameSeconds = kFrameSeconds;
    config.dataFolder = _dataDir;
    config.platform = [this, dataDirReady, seed = config.seed](engine::MainThreadPoster post) {
        return MakeDesktopPlatform(std::move(post), dataDirReady ? _dataDir : std::string(), seed);
    };
    // Without its folder the store cannot save either; it says so, and the player is told.
    const std::string store = (std::filesystem::path(_dataDir) / "prefs.db").string();
    if (std::unique_ptr<engine::PrefsBackend> sqlite = engine::OpenSqlitePrefsBackend(store))
        config.prefs = std::make_unique<ReportedPrefsBackend>(std::move(sqlite));
    if (dataDirReady)
        Log::Info(Str("Data directory: ", _dataDir));
    else
        Log::Warning("Preferences are kept in memory only for this run");
    const FolderAssets assets(assetsDir);
    config.assets = &assets;
    // Until the sound device opens, after the first frame.
    auto held = std::make_unique<HeldAudioBackend>();
    _heldSound = held.get();
    config.audio = std::move(held);
    _session = std::make_unique<GameSession>(std::move(config));
    _engine = &_session->GetEngine();
    const double sceneReady = MillisecondsSince(_started);
    SetWindowIcon();
    _renderer = std::make_unique<SdlRenderer>(_sdlRenderer, DefaultFontFile());
    _renderer->SetKeepsPixels(_windowSurface);
    _renderer->SetScreen(_surface);  // offscreen; a window's surface is found by the renderer
    _renderer->WorldList().SetParticleSortingOrder(SortingOrder::kFlyingPicture);
    // Only the tile art in use is decoded ahead (the home page shows the "item" set); the other
    // set, if the remote configuration switches to it, is decoded as its tiles are first drawn.
    std::vector<std::string> prefetch{"ui", "ads", "character/item"};
    if (DataManager::FakeGame() != 1) prefetch.emplace_back("character/monster");
    _renderer->SetPrefetchFolders(std::move(prefetch));
    if (_adScreen) _adOverlay = std::make_unique<SdlAdOverlay>(_sdlRenderer, DefaultFontFile());

    const std::optional<int> limit = _options.FrameLimit();
    const Clock::duration period = FramePeriod();
    TimePoint last = Clock::now();
    TimePoint deadline = last;
    std::optional<int> stopSignal;
    while (_running) {
        // A stop signal ends the run as closing the window does: the pause notice saves the
        // level in play, and leaving the loop brings the quit.
        if ((stopSignal = platform::StopSignals::Received())) {
            Log::Info("Stopping on " + platform::StopSignals::Name(*stopSignal));
            SetPaused(true);
            break;
        }
        if (!_offscreen) {
            SDL_Event event;
            while (SDL_PollEvent(&event)) {
                HandleEvent(event);
                _pacer.Wake();
            }
            if (!_running) break;
            if (_paused) {
                // Minimised: nothing to show, so wait for the window to come back.
                SDL_WaitEventTimeout(nullptr, 100);
                last = Clock::now();
                deadline = last;
                _redraw = true;
                continue;
            }
        }
        const TimePoint now = Clock::now();
        float dt = kFrameSeconds;
        if (!_offscreen) {
            dt = std::clamp(std::chrono::duration<float>(now - last).count(), 0.0f, kLongestFrame);
            last = now;
        }
        if (_gamepad)
            _gamepad->Repeat(InPlay(), SecondsSince(_started),
                             [this](const std::string& key) { PressKey(key); });
        _engine->Frame(dt);
        if (!_shownPlacement.empty() &&
            _session->Services().videoNetwork->IsReady(_shownPlacement)) {
            const std::string placement = std::exchange(_shownPlacement, {});
            _session->Services().videoNetwork->Show(
                placement, [placement](platform::FinishState s) {
                    Log::Info(Str("--show-ad ", placement, ": ", platform::FinishStateName(s)));
                });
        }
        FollowBanners();
        _pacer.Stepped(DrawFrame());
        ++_frames;
        if (_frames == 1) {
            const double drawn = MillisecondsSince(_started);
            Log::Info(Str("First frame drawn ", static_cast<int>(drawn), " ms after start (window ",
                          static_cast<int>(videoReady), " ms, assets and scene ",
                          static_cast<int>(sceneReady - videoReady), " ms, first frame ",
                          static_cast<int>(drawn - sceneReady), " ms)"));
            _mixerLoading = LoadMixerAhead();
            if (!_options.showAd.empty()) ShowTestAd(_options.showAd);
        } else if (_mixerLoading.valid() &&
                   _mixerLoading.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
            _mixerLoading.get();
            OpenSound();
        }
        if (!_begun && _frames >= static_cast<std::uint64_t>(_options.afterFrame) && Settled()) {
            _begun = true;
            _frameShift = _frames - static_cast<std::uint64_t>(_options.afterFrame);
            if (_options.level > 0) _session->StartAtLevel(_options.level);
            // "--call A,B" presses A, then B, one after the other in the same frame.
            for (const std::string& name : SplitAtCommas(_options.call)) CallHandler(name);
            for (std::string& key : SplitAtCommas(_options.keys)) _keys.push_back(std::move(key));
        } else if (!_keys.empty()) {
            PressKey(_keys.front());
            _keys.pop_front();
        }
        if (limit && (_begun || !_options.settle) &&
            _frames >= static_cast<std::uint64_t>(*limit) + _frameShift)
            _running = false;
        // A still picture rests the loop until input, the engine's next scheduled change or
        // the pacer's short rest, whichever comes first. --frames, --keys and --after-frame
        // count frames and a held direction repeats on time, so they step at the display's
        // pace instead.
        const bool paced = limit || !_keys.empty() ||
                           _frames < static_cast<std::uint64_t>(_options.afterFrame) ||
                           (_gamepad && _gamepad->Repeating());
        const double rest = _offscreen || paced ? 0 : _pacer.Wait(_engine->SecondsUntilDue());
        if (rest > 0) {
            SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(rest * 1000)));
            deadline = Clock::now();
            ++_rests;
        } else if (!_offscreen) {
            // Frames come at the display's pace and no faster, whatever the renderer claims:
            // a present that waited for the display has used up the period, one that did not
            // wait (no vsync, a renderer that reports it without doing it, or no present at
            // all because nothing changed) leaves the rest of the period to sleep.
            deadline += period;
            const TimePoint after = Clock::now();
            if (deadline < after - period) deadline = after;  // fell behind: start afresh
            if (deadline > after) std::this_thread::sleep_until(deadline);
        }
    }

    if (!_offscreen)
        Log::Info(Str("Frames: ", _frames, " stepped (", _rests, " after a rest), ", _presented,
                      " drawn (", _renderer->GetStats().framesOverLayer,
                      " over a layer of their still part, ", _renderer->GetStats().layersMade,
                      " layers made, ", _renderer->GetStats().framesInPart,
                      " drawn only where they changed; ", _renderer->GetStats().ownCopies,
                      " pictures blended by the game)"));
    // Stopped early, a screenshot run has no picture of the frame it was asked for.
    if (_offscreen && stopSignal) {
        Log::Warning("No screenshot: the run was stopped before frame " +
                     std::to_string(_options.FrameLimit().value_or(0)));
        return 1;
    }
    int code = 0;
    if (_offscreen && !WriteScreenshot()) code = 1;
    if (!_offscreen && !_options.capture.empty() && !stopSignal && limit &&
        _frames >= static_cast<std::uint64_t>(*limit) + _frameShift) {
        std::string error;
        if (!CaptureFrame(_options.capture, error)) {
            Log::Error(Str("Cannot write the capture ", _options.capture, ": ", error));
            code = 1;
        }
    }
    return code;
}

bool SdlApp::Settled() {
    if (!_options.settle) return true;
    const std::vector<std::string> pending = _engine->PendingWork();
    if (pending.empty()) return true;
    const TimePoint now = Clock::now();
    if (!_settleSince) _settleSince = now;
    if (now - *_settleSince < std::chrono::seconds(10)) return false;
    std::string names;
    for (const std::string& name : pending) names += (names.empty() ? "" : ", ") + name;
    Log::Warning("--settle: still pending after 10 s: " + names);
    return true;
}

// The sound library loads after the first frame is on screen, on a thread of its own (it maps
// 14 more shared objects, about 13 ms), and the device opens in the first frame after it has.
// What the game asked for until then was held: in a first start only the music, which the
// scene starts as it is built; a sound asked for in the first frames would start here, a few
// frames late.
void SdlApp::OpenSound() {
    const auto started = std::chrono::steady_clock::now();
    std::unique_ptr<engine::AudioBackend> backend = SdlAudioBackend::Open();
    const bool opened = backend != nullptr;
    if (!opened) backend = std::make_unique<SilentAudioBackend>();
    const std::size_t held = _heldSound != nullptr ? _heldSound->Held() : 0;
    if (_heldSound != nullptr) _heldSound->HandTo(*backend);
    _heldSound = nullptr;  // goes with the backend it is replaced by
    _engine->Audio().SetBackend(std::move(backend));
    // Without a device, Open has said so in its one line.
    if (opened)
        Log::Info(Str("Sound: ", SDL_GetCurrentAudioDriver(), " ready after ",
                      static_cast<int>(MillisecondsSince(started)), " ms (", held,
                      held == 1 ? " sound" : " sounds", " held until then)"));
}

// A window shows the last frame presented until the next present, so a frame that would put
// the same pixels there is not drawn: an idle page costs a game step and a measuring walk.
// Uncovering or resizing the window asks for a full frame regardless.
bool SdlApp::DrawFrame() {
    std::vector<platform::AdScreen::Placed> ads;
    if (_adScreen && _adOverlay) {
        const Vector2 output = WindowSizes().output;
        ads = _adScreen->Layout(output.x, output.y, PixelScale());
    }
    if (_offscreen) {
        _renderer->Draw(*_engine, _view);
        _toast->Draw(_sdlRenderer, _view);
        if (!ads.empty()) _adOverlay->Draw(ads);
        SDL_RenderFlush(_sdlRenderer);
        return true;
    }
    // A notice on screen is drawn every frame it shows, and once more when it goes.
    const bool toast = _toast->Visible();
    if (toast || _toastOnScreen) _redraw = true;
    _toastOnScreen = toast;
    const std::uint64_t adsSignature = SdlAdOverlay::Signature(ads);
    const std::uint64_t signature =
        _renderer->Measure(*_engine, _view) ^ (adsSignature * 0x100000001B3ull);
    if (!_redraw && _shown && *_shown == signature) {
        _renderer->Rest(*_engine);
        return false;
    }
    if (_windowSurface) {
        // The window's surface still shows the last frame: the renderer draws again only what
        // changed, unless the ads over it changed or the whole window must be drawn. Where it
        // would draw under an ad it draws everything, so that the ads go over a whole frame.
        if (_redraw || adsSignature != _shownAds) _renderer->ForgetTarget();
        std::vector<SDL_Rect> covered;
        for (const platform::AdScreen::Placed& p : ads)
            covered.push_back(SDL_Rect{static_cast<int>(std::floor(p.area.x)) - 1,
                                       static_cast<int>(std::floor(p.area.y)) - 1,
                                       static_cast<int>(std::ceil(p.area.width)) + 2,
                                       static_cast<int>(std::ceil(p.area.height)) + 2});
        _renderer->SetCoveredAreas(std::move(covered));
    }
    _renderer->Draw(*_engine, _view);
    if (_windowSurface && !_renderer->DrewWhole()) {
        const std::vector<SDL_Rect>& drawn = _renderer->DrawnRegions();
        SDL_RenderFlush(_sdlRenderer);
        if (!drawn.empty() && SDL_UpdateWindowSurfaceRects(_window, drawn.data(),
                                                           static_cast<int>(drawn.size())) != 0)
            _redraw = true;  // the surface went (a resize): the next frame draws it whole
    } else {
        _toast->Draw(_sdlRenderer, _view);
        if (!ads.empty()) _adOverlay->Draw(ads);
        SDL_RenderPresent(_sdlRenderer);
    }
    _shown = signature;
    _shownAds = adsSignature;
    _redraw = false;
    ++_presented;
    return true;
}

SdlApp::Clock::duration SdlApp::FramePeriod() const {
    SDL_DisplayMode mode;
    int hertz = 60;
    if (_window != nullptr) {
        const int display = SDL_GetWindowDisplayIndex(_window);
        if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
            hertz = mode.refresh_rate;
    }
    Log::Info(Str("Frames at ", hertz, " Hz"));
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / hertz));
}

bool SdlApp::InPlay() {
    return _session && _session->Controller().IsPlaying();
}

void SdlApp::PressKey(const std::string& key) {
    if (_adScreen && _adScreen->FullScreen()) {
        if (key == "Escape") _adScreen->Back();
        _redraw = true;
        return;
    }
    _session->Keyboard().Key(key);
}

void SdlApp::ShowTestAd(const std::string& format) {
    platform::PlatformServices& services = _session->Services();
    Log::Info("--show-ad " + format);
    auto failed = [format](const std::string& message) {
        Log::Warning(Str("--show-ad ", format, ": ", message));
    };
    if (format == "banner" || format == "banner-top") {
        const bool top = format == "banner-top";
        // A banner displays once it has loaded.
        _shownBanner = services.ads->CreateBanner(
            "test-banner", top ? platform::BannerSize::Standard : platform::BannerSize::SmartBanner,
            top ? platform::BannerPosition::Top : platform::BannerPosition::Bottom,
            {.failedToLoad = failed});
        _shownBanner->Load({});
    } else if (format == "interstitial") {
        _shownInterstitial = services.ads->CreateInterstitial(
            "test-interstitial",
            {.loaded = [this] { _shownInterstitial->Show(); }, .failedToLoad = failed});
        _shownInterstitial->Load({});
    } else if (format == "rewarded") {
        platform::RewardedVideoAd& video = services.ads->RewardedVideo();
        // Shown once: later loads of the shared video are the game's.
        auto first = std::make_shared<bool>(true);
        (void)video.AddListener({.loaded =
                                     [&video, first] {
                                         if (std::exchange(*first, false)) video.Show();
                                     },
                                 .failedToLoad = failed,
                                 .rewarded =
                                     [](const platform::AdReward& r) {
                                         Log::Info(
                                             Str("--show-ad rewarded: ", r.amount, " ", r.type));
                                     }});
        video.Load({}, "test-rewarded");
    } else {
        // A second-network placement: shown as soon as the network has it ready.
        services.videoNetwork->Initialize("test-game", true);
        _shownPlacement = format;
    }
}

void SdlApp::CallHandler(const std::string& name) {
    if (!lumora::CallHandler(name)) {
        Log::Warning("--call: no button handler named " + name);
        return;
    }
    Log::Info("--call " + name);
}

bool SdlApp::WriteScreenshot() {
    if (IMG_SavePNG(_surface, _options.screenshot.c_str()) != 0) {
        Log::Error(Str("Cannot write the screenshot ", _options.screenshot, ": ", IMG_GetError()));
        return false;
    }
    Log::Info(Str("Screenshot of frame ", _frames, " written to ", _options.screenshot));
    return true;
}

void SdlApp::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            // Closing the window is the desktop's way of sending the app away for good: as a
            // phone would, it pauses the app first, so a level in play is saved and can be
            // continued at the next start.
            SetPaused(true);
            _running = false;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            SetPaused(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            SetPaused(false);
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    Layout();
                    _redraw = true;
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    _redraw = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    SetFocused(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    SetFocused(false);
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    SetPaused(true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    SetPaused(false);
                    break;
                default:
                    break;
            }
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            // The driver lost what was drawn into textures: the layer goes with it.
            if (_renderer) _renderer->ForgetLayer();
            _redraw = true;
            break;
        case SDL_KEYDOWN:
            if (event.key.keysym.sym == SDLK_F11 && event.key.repeat == 0) {
                ToggleFullscreen();
                break;
            }
            // The operator's ad debug menu: show a banner, an interstitial or a video by hand.
            if (event.key.keysym.sym == SDLK_F12 && event.key.repeat == 0) {
                if (GameServicesManager::Instance) GameServicesManager::Instance->ToggleTestMenu();
                break;
            }
            // Held arrows repeat, so the cursor runs along the board; the rest act once. While a
            // full-screen ad is up, PressKey gives it the keys instead of the game.
            if (const char* key = KeyName(event.key.keysym.sym, event.key.keysym.mod);
                key != nullptr && (event.key.repeat == 0 || IsArrow(event.key.keysym.sym)))
                PressKey(key);
            break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION:
            if (_gamepad)
                _gamepad->Handle(event, InPlay(), SecondsSince(_started),
                                 [this](const std::string& key) { PressKey(key); });
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches arrive as finger events; SDL's mouse copies of them are skipped.
            if (event.button.button != SDL_BUTTON_LEFT || event.button.which == SDL_TOUCH_MOUSEID)
                break;
            Pointer({static_cast<float>(event.button.x), static_cast<float>(event.button.y)},
                    event.type == SDL_MOUSEBUTTONDOWN ? kDown : kUp);
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID || _finger) break;
            Pointer({static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)},
                    kMove);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            // The first finger down is the pointer until it lifts; other fingers are ignored.
            const std::int64_t id = event.tfinger.fingerId;
            if (event.type == SDL_FINGERDOWN && !_finger) _finger = id;
            if (!_finger || *_finger != id) break;
            int w = 0;
            int h = 0;
            SDL_GetWindowSize(_window, &w, &h);
            const Vector2 point{event.tfinger.x * static_cast<float>(w),
                                event.tfinger.y * static_cast<float>(h)};
            const PointerPhase phase = event.type == SDL_FINGERDOWN ? kDown
                                       : event.type == SDL_FINGERUP ? kUp
                                                                    : kMove;
            Pointer(point, phase);
            if (event.type == SDL_FINGERUP) _finger.reset();
            // A press outside the view is no press: the finger does not hold the pointer.
            if (event.type == SDL_FINGERDOWN && !_pointerHeld) _finger.reset();
            break;
        }
        default:
            break;
    }
}

void SdlApp::Pointer(Vector2 windowPoint, PointerPhase phase) {
    const Sizes sizes = WindowSizes();
    const Vector2 p = WindowToView(windowPoint, sizes.window, sizes.output, _view);
    engine::Input& input = _engine->GetInput();
    // The test ads see every event first (see platform::AdPointerGate).
    if (_adScreen) {
        const float scale = PixelScale();
        const platform::AdPointerGate::Phase gatePhase =
            phase == kDown ? platform::AdPointerGate::Phase::Down
            : phase == kUp ? platform::AdPointerGate::Phase::Up
                           : platform::AdPointerGate::Phase::Move;
        if (!_adGate.GameGets(*_adScreen, windowPoint * scale, sizes.output, scale, gatePhase,
                              _pointerHeld))
            return;
    }
    switch (phase) {
        case kDown:
            // Presses on the bars around the view are not the game's.
            if (!InsideView(p, _view)) return;
            _pointerHeld = true;
            input.QueuePointerDown(p);
            break;
        case kUp:
            // A release anywhere ends a press that began on the view; where it lands decides
            // whether a button clicks.
            if (!_pointerHeld) return;
            _pointerHeld = false;
            input.QueuePointerUp(p);
            break;
        case kMove:
            if (_pointerHeld || InsideView(p, _view)) input.QueuePointerMove(p);
            break;
    }
}

void SdlApp::SetPaused(bool paused) {
    if (paused == _paused) return;
    _paused = paused;
    Log::Info(paused ? "App paused" : "App resumed");
    _engine->NotifyPause(paused);
}

void SdlApp::SetFocused(bool focused) {
    if (focused == _focused) return;
    _focused = focused;
    _engine->NotifyFocus(focused);
    // A player who switched to another window is not watching the clock run out.
    if (!focused && _session->PauseLevelInPlay()) Log::Info("Paused: the window lost focus");
}

void SdlApp::ToggleFullscreen() {
    const bool fullscreen = (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (SDL_SetWindowFullscreen(_window, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        Log::Warning(Str("Cannot switch fullscreen: ", SDL_GetError()));
    Layout();
    _redraw = true;
}

}  // namespace lumora::desktop
