// The browser build's entry: one game session driven by the page's script. The page calls
// lumora_start with the asset list it fetched, then lumora_frame on every animation frame, and
// passes pointer events and the page's visibility notices; drawing goes back to the page
// through the CanvasCalls below. Nothing here blocks: the browser owns the loop.
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "canvas_ad_overlay.h"
#include "canvas_renderer.h"
#include "engine/audio.h"
#include "engine/camera.h"
#include "engine/component.h"
#include "engine/engine.h"
#include "engine/frame_pacer.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/ui_system.h"
#include "kept_frame.h"
#include "platform/ad_pointer_gate.h"
#include "platform/ad_screen.h"
#include "platform/platform_services.h"
#include "platform/scripted_notifications.h"
#include "platform/test_ads_setup.h"
#include "play/manager_controller.h"
#include "presentation/templates.h"
#include "scene/asset_source.h"
#include "scene/game_session.h"
#include "scene/game_state.h"
#include "scene/keyboard_control.h"
#include "screens/game_board.h"
#include "screens/game_page.h"
#include "screens/home_page.h"
#include "screens/page_manager.h"
#include "web_prefs.h"
#include "web_services.h"

// clang-format off
EM_JS(void, js_begin, (int vx, int vy, int vw, int vh, int cw, int ch), {
    Module.lumoraGfx.begin(vx, vy, vw, vh, cw, ch);
});
EM_JS(int, js_picture, (const char* url), {
    return Module.lumoraGfx.picture(UTF8ToString(url));
});
EM_JS(void, js_draw, (int id, float sx, float sy, float sw, float sh, float dx, float dy, float dw,
                      float dh, float r, float g, float b, float a, float angle, int flags), {
    Module.lumoraGfx.draw(id, sx, sy, sw, sh, dx, dy, dw, dh, r, g, b, a, angle, flags);
});
EM_JS(void, js_fill, (float x, float y, float w, float h, float r, float g, float b, float a), {
    Module.lumoraGfx.fill(x, y, w, h, r, g, b, a);
});
EM_JS(void, js_mesh, (int id, const float* vertices, int count, const int* indices, int n, int add), {
    Module.lumoraGfx.mesh(id, HEAPF32.subarray(vertices >> 2, (vertices >> 2) + count * 8),
                          HEAP32.subarray(indices >> 2, (indices >> 2) + n), add);
});
EM_JS(int, js_measure, (const char* text, int pixels), {
    return Module.lumoraGfx.measure(UTF8ToString(text), pixels);
});
EM_JS(void, js_text_block, (int id, const char* spec), {
    Module.lumoraGfx.textBlock(id, JSON.parse(UTF8ToString(spec)));
});
EM_JS(void, js_text_draw, (int id, float x, float y, float w, float h, float alpha, int shadow,
                           float sx, float sy, float sw, float sh, float shadowAlpha), {
    Module.lumoraGfx.drawText(id, x, y, w, h, alpha, shadow, sx, sy, sw, sh, shadowAlpha);
});
EM_JS(void, js_text_free, (int id), { Module.lumoraGfx.freeText(id); });
EM_JS(void, js_overlay, (), { Module.lumoraGfx.overlay(); });
EM_JS(int, js_frame_inexact, (), { return Module.lumoraGfx.inexact() ? 1 : 0; });
EM_JS(void, js_label, (const char* text, float x, float y, float w, float h, float r, float g,
                       float b, float a, int centre), {
    Module.lumoraGfx.label(UTF8ToString(text), x, y, w, h, r, g, b, a, centre);
});
EM_JS(void, js_sound_play, (double source, const char* url, float volume, int loop, int oneShot,
                            int muted), {
    Module.lumoraSound.play(source, UTF8ToString(url), volume, loop, oneShot, muted);
});
EM_JS(void, js_sound_stop, (double source), { Module.lumoraSound.stop(source); });
EM_JS(void, js_sound_mute, (double source, int muted), { Module.lumoraSound.mute(source, muted); });
EM_JS(void, js_sound_volume, (double source, float volume), {
    Module.lumoraSound.volume(source, volume);
});
EM_JS(int, js_online, (), { return navigator.onLine ? 1 : 0; });
EM_JS(void, js_open_address, (const char* address), {
    Module.lumoraIntents.open(UTF8ToString(address));
});
EM_JS(void, js_share_text, (const char* text), { Module.lumoraIntents.share(UTF8ToString(text)); });
// The page's fetch (lumora.js) hands the body, or why there is none, back to lumora_fetch_done.
EM_JS(void, js_fetch, (int id, const char* url, double maxBytes, int timeoutMs), {
    const give = (ok, bytes, error) => {
        const data = ok ? _malloc(Math.max(1, bytes.length)) : 0;
        if (ok) HEAPU8.set(bytes, data);
        const size = ok ? 0 : lengthBytesUTF8(error) + 1;
        const text = ok ? 0 : _malloc(size);
        if (!ok) stringToUTF8(error, text, size);
        _lumora_fetch_done(id, data, ok ? bytes.length : 0, text);
        _free(data);
        _free(text);
    };
    Module.lumoraFetch(UTF8ToString(url), maxBytes, timeoutMs).then(
        (bytes) => give(true, bytes, ""), (error) => give(false, null, String(error)));
});
EM_JS(void, js_local_time, (int* out), {
    const d = new Date();
    HEAP32.set([d.getFullYear(), d.getMonth() + 1, d.getDate(), d.getHours(), d.getMinutes(),
                d.getSeconds()], out >> 2);
});
EM_JS(void, js_log, (int level, const char* text), { Module.lumoraLog(level, UTF8ToString(text)); });
EM_JS(void, js_notice, (const char* text), { Module.lumoraNotice(UTF8ToString(text)); });
EM_JS(int, js_storage_available, (), { return Module.lumoraStorage.available() ? 1 : 0; });
EM_JS(char*, js_storage_get, (const char* key), {
    const text = Module.lumoraStorage.get(UTF8ToString(key));
    if (text === null) return 0;
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});
EM_JS(int, js_storage_set, (const char* key, const char* text), {
    return Module.lumoraStorage.set(UTF8ToString(key), UTF8ToString(text)) ? 1 : 0;
});
EM_JS(void, js_storage_remove, (const char* key), {
    Module.lumoraStorage.remove(UTF8ToString(key));
});
// clang-format on

namespace lumora::web {
namespace {

using engine::Log;
using engine::Str;
using engine::Vector2;
using json = nlohmann::ordered_json;

// A frame after a stall (a background tab, a debugger) counts as this long at most, so the
// level clock does not jump.
constexpr float kLongestFrame = 0.1f;
constexpr float kCharacterWorldSize = 0.66f;
constexpr float kDefaultPixelsPerUnit = 100;

class PageCanvas : public CanvasCalls {
  public:
    void Begin(const ViewRect& v, int cw, int ch) override {
        js_begin(v.x, v.y, v.width, v.height, cw, ch);
    }
    int Picture(const std::string& url) override { return js_picture(url.c_str()); }
    void Draw(int id, const engine::Rect& s, const engine::Rect& d, engine::Color c, float angle,
              int flags) override {
        js_draw(id, s.x, s.y, s.width, s.height, d.x, d.y, d.width, d.height, c.r, c.g, c.b, c.a,
                angle, flags);
    }
    void Fill(const engine::Rect& d, engine::Color c) override {
        js_fill(d.x, d.y, d.width, d.height, c.r, c.g, c.b, c.a);
    }
    void Mesh(int id, const engine::Mesh& mesh, bool add) override {
        _vertices.clear();
        for (const engine::Vertex& v : mesh.vertices) {
            _vertices.insert(_vertices.end(), {v.position.x, v.position.y, v.color.r, v.color.g,
                                               v.color.b, v.color.a, v.uv.x, v.uv.y});
        }
        js_mesh(id, _vertices.data(), static_cast<int>(mesh.vertices.size()), mesh.indices.data(),
                static_cast<int>(mesh.indices.size()), add ? 1 : 0);
    }
    int Measure(const std::string& text, int pixels) override {
        return js_measure(text.c_str(), pixels);
    }
    void TextBlock(int id, const std::string& spec) override { js_text_block(id, spec.c_str()); }
    void DrawText(int id, const engine::Rect& d, float alpha, const engine::Rect* shadow,
                  float shadowAlpha) override {
        const engine::Rect s = shadow ? *shadow : engine::Rect{};
        js_text_draw(id, d.x, d.y, d.width, d.height, alpha, shadow ? 1 : 0, s.x, s.y, s.width,
                     s.height, shadowAlpha);
    }
    void FreeText(int id) override { js_text_free(id); }
    void Overlay() override { js_overlay(); }
    void Label(const std::string& text, const engine::Rect& d, engine::Color c,
               bool centre) override {
        js_label(text.c_str(), d.x, d.y, d.width, d.height, c.r, c.g, c.b, c.a, centre ? 1 : 0);
    }

  private:
    std::vector<float> _vertices;
};

// Sound through the page's Web Audio context, which the page unlocks on the first touch as
// browsers require; until then sounds are started silently in place (a looping music sounds
// from the unlock on). A source is known to the page by a number of its own.
class PageSound : public engine::AudioBackend {
  public:
    void Play(const engine::AudioSource& source, const engine::AudioClip& clip, float volume,
              bool loop, bool oneShot) override {
        js_sound_play(Id(source), clip.source.c_str(), volume, loop ? 1 : 0, oneShot ? 1 : 0,
                      source.Mute() ? 1 : 0);
    }
    void Stop(const engine::AudioSource& source) override { js_sound_stop(Id(source)); }
    void SetMute(const engine::AudioSource& source, bool muted) override {
        js_sound_mute(Id(source), muted ? 1 : 0);
    }
    void SetVolume(const engine::AudioSource& source, float volume) override {
        js_sound_volume(Id(source), volume);
    }

  private:
    static double Id(const engine::AudioSource& source) {
        return static_cast<double>(reinterpret_cast<std::uintptr_t>(&source));
    }
};

// The device as the page sees it: the browser's online flag (counted as a local network, since
// a page cannot tell a carrier's data from Wi-Fi), addresses opened in a new tab, sharing
// through the Web Share sheet or the clipboard.
class PageNetwork : public platform::Network {
  public:
    platform::Reachability Reach() const override {
        return js_online() ? platform::Reachability::Lan : platform::Reachability::None;
    }
};

class PageIntents : public platform::Intents {
  public:
    void OpenAddress(const std::string& address) override { js_open_address(address.c_str()); }
    void ShareText(const std::string& text) override { js_share_text(text.c_str()); }
    // A page has no picture file to hand over: the text goes alone.
    void ShareImage(const std::string&, const std::string& text) override {
        js_share_text(text.c_str());
    }
};

// The browser's local time: the calendar of the daily gift and the reminders.
class PageCalendarClock : public platform::CalendarClock {
  public:
    platform::LocalDateTime Now() const override {
        int t[6] = {1970, 1, 1, 0, 0, 0};
        js_local_time(t);
        return {t[0], t[1], t[2], t[3], t[4], t[5]};
    }
};

// Fetches in flight, by the number the page knows them by.
std::map<int, platform::Downloads::Callback>& PendingFetches() {
    static std::map<int, platform::Downloads::Callback> pending;
    return pending;
}

void PageFetchGet(const std::string& url, std::size_t maxBytes, int timeoutMs,
                  platform::Downloads::Callback done) {
    static int last = 0;
    PendingFetches()[++last] = std::move(done);
    js_fetch(last, url.c_str(), static_cast<double>(maxBytes), timeoutMs);
}

class PageStorage : public TextStorage {
  public:
    bool Available() override { return js_storage_available() != 0; }
    std::optional<std::string> Get(const std::string& key) override {
        char* text = js_storage_get(key.c_str());
        if (text == nullptr) return std::nullopt;
        std::string out(text);
        free(text);
        return out;
    }
    bool Set(const std::string& key, const std::string& text) override {
        return js_storage_set(key.c_str(), text.c_str()) != 0;
    }
    void Remove(const std::string& key) override { js_storage_remove(key.c_str()); }
};

// The pictures and sounds the page lists: [{"path": "ui/tile", "url": "assets/ui/tile.png",
// "w": 128, "h": 128} or {"path": "sound/click", "url": ..., "seconds": 0.2}]. Character art is
// scaled to a fixed world width, everything else at 100 pixels a unit, as on the desktop.
class ListedAssets : public AssetSource {
  public:
    explicit ListedAssets(json list) : _list(std::move(list)) {}
    void Register(engine::Resources& resources) const override {
        int sprites = 0;
        int clips = 0;
        for (const json& entry : _list) {
            const std::string path = entry.value("path", "");
            const std::string url = entry.value("url", "");
            if (path.empty() || url.empty()) continue;
            if (entry.contains("seconds")) {
                auto clip = std::make_shared<engine::AudioClip>();
                clip->name = path.substr(path.rfind('/') + 1);
                clip->source = url;
                clip->length = entry.value("seconds", 0.0f);
                resources.Add(path, std::move(clip));
                ++clips;
                continue;
            }
            auto sprite = std::make_shared<engine::Sprite>();
            sprite->name = path.substr(path.rfind('/') + 1);
            sprite->source = url;
            sprite->pixelSize = {entry.value("w", 100.0f), entry.value("h", 100.0f)};
            sprite->pixelsPerUnit = path.rfind("character/", 0) == 0 && sprite->pixelSize.x > 0
                                        ? sprite->pixelSize.x / kCharacterWorldSize
                                        : kDefaultPixelsPerUnit;
            resources.Add(path, std::move(sprite));
            ++sprites;
        }
        Log::Info(Str("Assets: ", sprites, " pictures and ", clips, " sounds listed by the page"));
    }

  private:
    json _list;
};

struct Page {
    std::unique_ptr<GameSession> session;
    PageCanvas canvas;
    // What the renderer and the ads draw, handed to the canvas only when it changed.
    KeptFrame frame{canvas};
    std::unique_ptr<CanvasRenderer> renderer;
    CanvasAdOverlay adOverlay{frame};
    engine::FramePacer pacer;
    // The test ads on screen (null when they are off), the room their banners keep at the
    // canvas's edges, and which presses they take.
    std::shared_ptr<platform::AdScreen> ads;
    platform::AdScreen::Reserve adReserve;
    platform::AdPointerGate adGate;
    ViewRect view;
    int canvasWidth = 1;
    int canvasHeight = 1;
    // Canvas pixels a CSS pixel (the device's pixel ratio): the ads are sized in CSS pixels,
    // as a phone sizes them in points.
    float pixelRatio = 1;
    bool pointerHeld = false;
    bool hidden = false;
    std::string answer;
};

Page& ThePage() {
    static Page page;
    return page;
}

engine::Engine& E() {
    return ThePage().session->GetEngine();
}

// The same fields as the headless driver's `state`, so a test reads both alike.
json StateJson() {
    return GameStateJson(*ThePage().session);
}

const char* Answer(const json& value) {
    ThePage().answer = value.dump(-1, ' ', false, json::error_handler_t::replace);
    return ThePage().answer.c_str();
}

// The view between the banners, as on the desktop: while a banner shows, the 9:16 view is
// fitted in what the strip leaves (bars beside it), so no tile or button is under an ad.
void Layout(int canvasWidth, int canvasHeight, float pixelRatio) {
    Page& p = ThePage();
    p.canvasWidth = std::max(1, canvasWidth);
    p.canvasHeight = std::max(1, canvasHeight);
    p.pixelRatio = std::isfinite(pixelRatio) && pixelRatio > 0 ? pixelRatio : 1.0f;
    p.adReserve = p.ads ? p.ads->Reserved(p.pixelRatio) : platform::AdScreen::Reserve{};
    p.view = FitView(p.canvasWidth, p.canvasHeight, static_cast<int>(std::lround(p.adReserve.top)),
                     static_cast<int>(std::lround(p.adReserve.bottom)));
    if (p.session) E().SetScreenSize(p.view.width, p.view.height);
}

// A banner came or went: the view steps aside or back.
void FollowBanners() {
    Page& p = ThePage();
    if (p.ads && p.ads->Reserved(p.pixelRatio) != p.adReserve)
        Layout(p.canvasWidth, p.canvasHeight, p.pixelRatio);
}

// Whether the canvas was drawn: not when it already shows this frame. A frame the page drew
// without some of its pictures (still loading) or in a stand-in colour (its tinted copy still
// to be made) is drawn again next time.
bool DrawAll() {
    Page& p = ThePage();
    p.renderer->Draw(E(), p.view, p.canvasWidth, p.canvasHeight);
    if (p.ads && !p.ads->Empty())
        p.adOverlay.Draw(p.ads->Layout(static_cast<float>(p.canvasWidth),
                                       static_cast<float>(p.canvasHeight), p.pixelRatio));
    const bool drew = p.frame.Finish();
    if (drew && js_frame_inexact() != 0) p.frame.Forget();
    return drew;
}

}  // namespace
}  // namespace lumora::web

using namespace lumora::web;

extern "C" {

// Boots the game on a canvas of this many pixels, `pixelRatio` of them a CSS pixel. `assets`
// is the page's asset list (JSON). `remoteConfig` is where the remote configuration comes from
// (the page's ?remote-config= or the file shipped beside it). `ads` is the test ads' profile
// (?ads=: fill, nofill, flaky or off) and `adVideoSeconds` how long their videos run.
EMSCRIPTEN_KEEPALIVE int lumora_start(int canvasWidth, int canvasHeight, float pixelRatio,
                                      double seed, const char* assets, const char* remoteConfig,
                                      const char* ads, int adVideoSeconds) {
    Page& p = ThePage();
    if (p.session) return 1;
    engine::Log::SetSink([](const engine::LogLine& line) {
        js_log(static_cast<int>(line.level), line.text.c_str());
    });
    json list = json::parse(assets, nullptr, false);
    if (list.is_discarded() || !list.is_array()) {
        engine::Log::Error("Assets: the page's asset list is not a JSON array; no pictures");
        list = json::array();
    }
    Layout(canvasWidth, canvasHeight, pixelRatio);
    const ListedAssets source(std::move(list));
    lumora::GameSessionConfig config;
    config.screenWidth = p.view.width;
    config.screenHeight = p.view.height;
    config.seed = static_cast<std::uint64_t>(seed);
    config.assets = &source;
    // The scripted bundle stands in for what the page does not have (the reminders are the
    // scripted ones on the page's calendar); the page's own services and the test ads replace
    // the rest.
    auto storage = std::make_shared<PageStorage>();
    platform::TestAdsSetup adSetup;
    adSetup.primary = ads;
    adSetup.videoSeconds = adVideoSeconds > 0 ? adVideoSeconds : adSetup.videoSeconds;
    adSetup.seed = config.seed;
    // Time is the engine's real time and the pictures the page's listed ones; both exist by the
    // time a load is asked for.
    adSetup.now = [] { return ThePage().session ? E().Time().RealtimePrecise() : 0.0; };
    adSetup.pictures = [](std::string_view path) -> std::shared_ptr<const engine::Sprite> {
        return ThePage().session ? E().GetResources().LoadSprite(path) : nullptr;
    };
    config.platform = [storage, remote = std::string(remoteConfig),
                       adSetup](engine::MainThreadPoster post) mutable {
        platform::ScriptedPlatform scripted = platform::MakeScriptedPlatform(post, "");
        platform::PlatformServices services = std::move(scripted.services);
        services.network = std::make_unique<PageNetwork>();
        services.intents = std::make_unique<PageIntents>();
        services.analytics = std::make_unique<WebAnalytics>(storage);
        services.downloads = std::make_unique<WebDownloads>(post, PageFetchGet);
        services.remoteConfig =
            std::make_unique<WebRemoteConfig>(post, storage, remote, PageFetchGet);
        // The reminders read the calendar, so they go with it.
        auto clock = std::make_unique<PageCalendarClock>();
        services.notifications = std::make_unique<platform::ScriptedNotifications>(*clock);
        services.clock = std::move(clock);
        // Last: the creatives open their links through the page's intents.
        adSetup.post = post;
        ThePage().ads = platform::InstallTestAds(services, scripted, adSetup);
        return services;
    };
    config.prefs =
        MakeWebPrefsBackend(storage, [](const std::string& text) { js_notice(text.c_str()); });
    p.session = std::make_unique<lumora::GameSession>(std::move(config));
    p.renderer = std::make_unique<CanvasRenderer>(p.frame);
    E().Audio().SetBackend(std::make_unique<PageSound>());
    // Looping sounds the scene started before the backend came (the music) start again on it.
    for (engine::Component* c : E().Components()) {
        auto* source = dynamic_cast<engine::AudioSource*>(c);
        if (source != nullptr && source->Life().Alive() && source->Loop() && source->IsPlaying())
            source->Play();
    }
    p.renderer->WorldList().SetParticleSortingOrder(lumora::SortingOrder::kFlyingPicture);
    return 0;
}

// A fetch of PageFetchGet is over: `bytes` (`size` of them) when `error` is null.
EMSCRIPTEN_KEEPALIVE void lumora_fetch_done(int id, const std::uint8_t* bytes, int size,
                                            const char* error) {
    auto it = PendingFetches().find(id);
    if (it == PendingFetches().end()) return;
    platform::Downloads::Callback done = std::move(it->second);
    PendingFetches().erase(it);
    platform::DownloadResult result;
    result.ok = error == nullptr;
    if (result.ok)
        result.bytes.assign(bytes, bytes + size);
    else
        result.error = error;
    if (done) done(std::move(result));
}

EMSCRIPTEN_KEEPALIVE void lumora_resize(int canvasWidth, int canvasHeight, float pixelRatio) {
    Layout(canvasWidth, canvasHeight, pixelRatio);
    ThePage().pacer.Wake();
}

// One animation frame: the game steps `seconds` and the scene is drawn if it changed. Returns
// the milliseconds the page may wait before the next step (0: the next animation frame); the
// page steps sooner when input comes (lumora_wake).
EMSCRIPTEN_KEEPALIVE int lumora_frame(float seconds) {
    Page& p = ThePage();
    if (!p.session) return 0;
    E().Frame(std::clamp(seconds, 0.0f, kLongestFrame));
    FollowBanners();
    p.pacer.Stepped(DrawAll());
    return static_cast<int>(std::ceil(p.pacer.Wait(E().SecondsUntilDue()) * 1000));
}

// Input or a fetch came, or the page was shown: the next frames step at the display's pace.
EMSCRIPTEN_KEEPALIVE void lumora_wake() {
    ThePage().pacer.Wake();
}

// Draws the scene again without stepping the game (a resize, a restored canvas).
EMSCRIPTEN_KEEPALIVE void lumora_redraw() {
    Page& p = ThePage();
    if (!p.session) return;
    p.frame.Forget();
    DrawAll();
}

// The primary pointer at canvas pixels: 0 down, 1 move, 2 up (or cancelled).
EMSCRIPTEN_KEEPALIVE void lumora_pointer(int phase, float x, float y) {
    Page& p = ThePage();
    if (!p.session) return;
    const Vector2 at{x - static_cast<float>(p.view.x), y - static_cast<float>(p.view.y)};
    const bool inside = at.x >= 0 && at.y >= 0 && at.x < static_cast<float>(p.view.width) &&
                        at.y < static_cast<float>(p.view.height);
    engine::Input& input = E().GetInput();
    // The test ads see every event first (see platform::AdPointerGate).
    if (p.ads) {
        using Phase = platform::AdPointerGate::Phase;
        const Phase gatePhase = phase == 0 ? Phase::Down : phase == 1 ? Phase::Move : Phase::Up;
        const Vector2 canvasSize{static_cast<float>(p.canvasWidth),
                                 static_cast<float>(p.canvasHeight)};
        if (!p.adGate.GameGets(*p.ads, {x, y}, canvasSize, p.pixelRatio, gatePhase, p.pointerHeld))
            return;
    }
    switch (phase) {
        case 0:
            // Presses on the bars around the view are not the game's.
            if (!inside) return;
            p.pointerHeld = true;
            input.QueuePointerDown(at);
            break;
        case 1:
            if (p.pointerHeld || inside) input.QueuePointerMove(at);
            break;
        default:
            if (!p.pointerHeld) return;
            p.pointerHeld = false;
            input.QueuePointerUp(at);
            break;
    }
}

// A key of the game's keyboard play ("Left", "Enter", "Shift+Tab": the names of
// keyboard_control.h), as the page read it from a keydown. A full-screen ad takes every key:
// Escape closes it once it may be closed (as a phone's back key would), the rest do nothing.
EMSCRIPTEN_KEEPALIVE void lumora_key(const char* name) {
    Page& p = ThePage();
    if (!p.session || name == nullptr) return;
    if (p.ads && p.ads->FullScreen()) {
        if (std::string_view(name) == "Escape") p.ads->Back();
        return;
    }
    p.session->Keyboard().Key(name);
}

// The button the keyboard's focus is on (its scene object name), or "".
EMSCRIPTEN_KEEPALIVE const char* lumora_focused() {
    Page& p = ThePage();
    return Answer(p.session ? p.session->Keyboard().Focused() : std::string());
}

// Starts `level` (1-based) as the home page's play button would, without the first-start
// tutorial: the page's ?level=N, for trying and measuring a given board.
EMSCRIPTEN_KEEPALIVE void lumora_start_level(int level) {
    if (ThePage().session && level > 0) ThePage().session->StartAtLevel(level);
}

// The page went out of sight (another tab, the phone's home screen, the tab closing) or came
// back. Going away pauses the game, which saves a level in play, and flushes the store, since
// a hidden page may never run again.
EMSCRIPTEN_KEEPALIVE void lumora_visibility(int visible) {
    Page& p = ThePage();
    if (!p.session || p.hidden == !visible) return;
    p.hidden = !visible;
    engine::Log::Info(visible ? "App resumed" : "App paused");
    if (!visible) E().NotifyFocus(false);
    E().NotifyPause(!visible);
    if (visible) E().NotifyFocus(true);
    E().Prefs().Flush();
}

EMSCRIPTEN_KEEPALIVE const char* lumora_state() {
    if (!ThePage().session) return Answer(nullptr);
    return Answer(StateJson());
}

// The buttons a tap can reach, in canvas pixels: [{"name", "x", "y", "w", "h", "reachable"}].
EMSCRIPTEN_KEEPALIVE const char* lumora_buttons() {
    Page& p = ThePage();
    json out = json::array();
    if (!p.session) return Answer(out);
    for (const engine::UiButtonInfo& b : E().Ui().CollectButtons()) {
        out.push_back({{"name", b.name},
                       {"x", b.screenRect.x + static_cast<float>(p.view.x)},
                       {"y", b.screenRect.y + static_cast<float>(p.view.y)},
                       {"w", b.screenRect.width},
                       {"h", b.screenRect.height},
                       {"reachable", b.reachable}});
    }
    return Answer(out);
}

// The test ads on screen, in drawing order, in canvas pixels: [{"kind": "banner" | "interstitial"
// | "video", "area": [x, y, w, h], "close": [...], "closeShown", "status", "finished"}].
EMSCRIPTEN_KEEPALIVE const char* lumora_ads() {
    Page& p = ThePage();
    json out = json::array();
    if (!p.session || !p.ads) return Answer(out);
    const auto rect = [](const engine::Rect& r) {
        return json::array({r.x, r.y, r.width, r.height});
    };
    for (const platform::AdScreen::Placed& placed : p.ads->Layout(
             static_cast<float>(p.canvasWidth), static_cast<float>(p.canvasHeight), p.pixelRatio)) {
        using Kind = platform::AdScreen::Kind;
        const Kind kind = placed.creative->kind;
        out.push_back({{"kind", kind == Kind::Banner         ? "banner"
                                : kind == Kind::Interstitial ? "interstitial"
                                                             : "video"},
                       {"area", rect(placed.area)},
                       {"close", rect(placed.close)},
                       {"closeShown", placed.closeShown},
                       {"status", placed.statusText},
                       {"finished", placed.finished}});
    }
    return Answer(out);
}

// Where a board cell's centre is on the canvas, in canvas pixels: [x, y], or null.
EMSCRIPTEN_KEEPALIVE const char* lumora_cell(int row, int col) {
    Page& p = ThePage();
    if (!p.session) return Answer(nullptr);
    lumora::ManagerController& mc = p.session->Controller();
    const engine::Camera* camera = E().MainCamera();
    if (camera == nullptr || row < 0 || col < 0 || row >= mc.NumRow || col >= mc.NumColl)
        return Answer(nullptr);
    const Vector2 at = camera->WorldToScreenPoint(mc.CellPosition(row, col));
    return Answer(
        json::array({at.x + static_cast<float>(p.view.x), at.y + static_cast<float>(p.view.y)}));
}

// 1 when a tap on board cell (row, col) now would pick the tile standing there (see
// ManagerController::TileTakingPressAt): the browser test waits for this before it taps, as a
// player waits for a tile to show.
EMSCRIPTEN_KEEPALIVE int lumora_cell_takes_tap(int row, int col) {
    Page& p = ThePage();
    if (!p.session) return 0;
    lumora::ManagerController& mc = p.session->Controller();
    const engine::Camera* camera = E().MainCamera();
    if (camera == nullptr || row < 0 || col < 0 || row >= mc.NumRow || col >= mc.NumColl ||
        !mc.Items(row, col))
        return 0;
    const Vector2 at = camera->WorldToScreenPoint(mc.CellPosition(row, col));
    return mc.TileTakingPressAt(at) == mc.Items(row, col).Get() ? 1 : 0;
}

}  // extern "C"
