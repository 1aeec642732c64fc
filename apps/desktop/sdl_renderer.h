// Draws the engine's scene with an SDL_Renderer: the world through the main camera (sprites,
// particle bursts and lines in draw-list order) and then every UI canvas on top. The app calls
// Draw once a frame after Engine::Frame and presents the result itself; drawing only reads the
// scene. What to draw and where (fills, strips, uv tiles, the flash, text lines) comes from the
// engine's geometry and text layout; this backend keeps the textures (SdlTextures), rasterises
// labels (SdlText) and issues SDL's calls (SdlDrawing).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "desktop/sdl_drawing.h"
#include "desktop/sdl_text.h"
#include "desktop/sdl_textures.h"
#include "desktop/view_layout.h"
#include "engine/draw_list.h"
#include "engine/geometry.h"
#include "engine/math.h"
#include "engine/ui_draw_dispatch.h"

namespace engine {
class Engine;
class Image;
class LineRenderer;
class ParticleBurst;
class RawImage;
class Text;
struct UiDrawItem;
struct WorldDrawItem;
}  // namespace engine

namespace lumora::desktop {

class SdlRenderer {
  public:
    // Texts kept rendered at most; the least recently drawn goes first.
    static constexpr std::size_t kTextCacheLimit = SdlText::kCacheLimit;
    // Pixels of pictures kept ready at their drawn size for the software renderer.
    static constexpr std::size_t kFittedPixelLimit = SdlTextures::kFittedPixelLimit;

    // `fontFile` is the TrueType font of every label. The renderer must outlive no SDL_Renderer:
    // destroy it before the SDL_Renderer it draws with.
    SdlRenderer(SDL_Renderer* renderer, std::string fontFile);
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Clears the target, fills the bars around `view` and draws the scene inside it. The
    // engine's screen size must be the view's size, so its UI rectangles are view pixels.
    void Draw(engine::Engine& engine, const ViewRect& view);
    // The signature of what Draw would put on the target now, drawing nothing (pictures and
    // labels not yet loaded are loaded). Equal signatures mean equal pixels, so a frame whose
    // signature matches the one on screen need not be drawn.
    std::uint64_t Measure(engine::Engine& engine, const ViewRect& view);
    // The frame measured last is on screen and is not drawn: the still time draws a page at
    // rest ahead into its picture, once for each rest, so that its fade's first frame only
    // fades it.
    void Rest(engine::Engine& engine);

    // Whether the target keeps its pixels from one frame to the next, as a window's own
    // surface does (a GPU's back buffer does not). Then the layer is not needed: each frame
    // draws again only the rectangles where its calls differ from the frame on the target,
    // every call meeting one drawn clipped to it, in order. That holds for the renderer's own
    // target only: a frame drawn into a texture is drawn whole. Off by default.
    void SetKeepsPixels(bool keeps);
    // After Draw on a target that keeps its pixels: whether it drew the whole target, and if
    // not the rectangles it drew (target pixels, not meeting each other, perhaps none), for
    // presenting only those.
    bool DrewWhole() const { return _drewWhole; }
    const std::vector<SDL_Rect>& DrawnRegions() const { return _drawn; }
    // Rectangles the app draws over the frame after Draw (the ads): a frame that would draw
    // again any part of them is drawn whole, so that what goes over it can be drawn whole.
    void SetCoveredAreas(std::vector<SDL_Rect> areas) { _covered = std::move(areas); }
    // The surface a software renderer made with SDL_CreateSoftwareRenderer draws into: copies
    // onto it are then blended by the game's own code where that gives SDL's pixels (see
    // SdlDrawing::SetScreen). A software renderer of a window finds the window's surface
    // itself.
    void SetScreen(SDL_Surface* surface) { _screenSurface = surface; }
    // What the renderer has done so far, counted: for tests, benchmarks and the log.
    struct Stats {
        std::uint64_t walks = 0;            // walks over the scene, drawing or measuring
        std::uint64_t framesInPart = 0;     // drawn only where they changed (kept pixels)
        std::uint64_t framesOverLayer = 0;  // drawn over a layer of their still part
        std::uint64_t framesPatched = 0;    // of those, with some layer calls drawn again
        std::uint64_t layersMade = 0;       // layers of the still part made
        std::uint64_t layersGrown = 0;      // of those, by drawing into the one before
        std::uint64_t layersMended = 0;     // kept after calls left them, mended in place
        std::uint64_t pagesComposed = 0;    // pictures of a fading page drawn
        std::uint64_t framesWithFadedPage = 0;
        std::uint64_t ownCopies = 0;  // pictures blended by the game's own code
    };
    Stats GetStats() const {
        Stats stats = _stats;
        stats.ownCopies = _draw.OwnCopies();
        return stats;
    }
    // Makes the next frame draw the whole target (uncovered, or drawn over by something else).
    void ForgetTarget() { _onTargetValid = false; }
    // A frame is drawn in part only when its rectangles hold at most this share of the target
    // (beyond that, drawing it whole costs about the same and needs no clipping).
    static constexpr int kInPartMostPercent = 60;

    // Frames a call must be drawn the same before it goes into the layer, and the fewest
    // calls worth a layer.
    static constexpr std::uint64_t kLayerSettleFrames = 20;
    static constexpr std::size_t kLayerLeastCalls = 8;

    // Whether the still calls of each frame are drawn once into a layer and shown from there
    // (on by default); off, every frame is drawn in full.
    void SetLayer(bool on);
    // Drops the layer, as when the renderer's target textures were lost.
    void ForgetLayer();
    // The resource folders whose pictures are decoded in the background once the first frame is
    // drawn (by default every picture under "ui" and "character"); pictures of other folders
    // are decoded when first drawn.
    void SetPrefetchFolders(std::vector<std::string> folders) {
        _prefetchFolders = std::move(folders);
    }
    // Waits until every picture is decoded (see SdlTextures::Prefetch).
    void FinishPrefetch() { _textures.FinishPrefetch(); }
    // What a frame drawn over the layer or quickly (under kAheadQuickFrame) leaves of its time
    // to making, ahead of their first frame, what the switched-off overlays of the page shown
    // would make then (textures, labels, tinted and fitted copies, solid fills) and the labels
    // of the pages not shown, and the frames between two passes over them once one is done.
    // Drawn at kAheadAlpha, as while fading in, the copies made are those of a fade.
    static constexpr double kAheadQuickFrame = 4e-3;
    // A frame over the layer (or on a target that keeps its pixels) that has taken less
    // than kAheadLargeFrame so far may make one large copy ahead (see
    // SdlTextures::AllowLargeAhead), a frame drawn in full only under kAheadLargeFullFrame:
    // one is 2-5 ms, and a level's tiles arriving are drawn in full for 2.5-3 ms a frame.
    // A frame that made the layer makes nothing ahead.
    static constexpr double kAheadLargeFrame = 3e-3;
    static constexpr double kAheadLargeFullFrame = 1.5e-3;
    static constexpr double kAheadSeconds = 1.5e-3;
    // The time a frame with work ahead takes at most, that work included, and the least
    // time the work gets in a frame over the layer slower than that.
    static constexpr double kAheadFrameBudget = 6e-3;
    static constexpr double kAheadLeastSeconds = 0.25e-3;
    static constexpr std::uint64_t kAheadEvery = 30;
    static constexpr float kAheadAlpha = 0.5f;
    // Calls the layer holds now.
    std::size_t LayerCalls() const { return _layer ? _layerCalls.size() : 0; }
    // A frame is drawn over the layer with regions drawn again only when that draws at most
    // this share of the pixels the frame in full draws (drawing many small pieces costs more
    // per pixel than drawing a few large ones).
    static constexpr int kPatchMostPercent = 60;
    // A layer is mended only where that draws at most this share of the pixels a frame in
    // full draws: a pair's tiles, not a shuffled board (whose frames are drawn in full while
    // its tiles fly anyway).
    static constexpr int kMendMostPercent = 15;

    // On the software renderer a page fading as a whole (a canvas group fading with an opaque
    // picture over the whole view at its root, and at least kPageLeastItems graphics) is drawn
    // once into a picture of the view and that one picture is faded, where its graphics
    // faded one by one cost several times more. The picture is drawn again whenever any of
    // its graphics would be drawn otherwise, and ahead while such a page is shown at full
    // strength and idle (it is kept while the page is shown).
    static constexpr std::size_t kPageLeastItems = 8;

    // World draw order: particle bursts have no sorting order of their own.
    engine::DrawList& WorldList() { return _world; }
    std::size_t CachedTexts() const { return _text.Cached(); }
    std::size_t CachedTextures() const { return _textures.Count(); }
    std::size_t CachedFittedPixels() const { return _textures.FittedPixels(); }
    std::size_t CachedTintedPixels() const { return _textures.TintedPixels(); }
    std::size_t CachedSplitPixels() const { return _textures.SplitPixels(); }
    // Textures of every kind destroyed so far.
    std::uint64_t TexturesFreed() const { return _textures.Freed(); }

  private:
    // Draw's and Measure's one walk over the scene; the drawing calls decide which it is.
    void Walk(engine::Engine& engine, const ViewRect& view);
    // Before the first walk: decodes together the pictures of every sprite the scene shows.
    void DecodeFirstPictures(engine::Engine& engine);
    // Measures the frame call by call into `_calls`, `_boxes` and `_exact`.
    void MeasureCalls(engine::Engine& engine, const ViewRect& view);
    // Draws a frame on a target that keeps its pixels: the whole frame or only what changed.
    void DrawChanges(engine::Engine& engine, const ViewRect& view);
    // The rectangles where this frame's calls differ from those on the target, into
    // `_regions`; false when the frame is better drawn whole.
    bool Changes(int width, int height);
    // Draws a frame on a target that may not keep its pixels: over the layer where it fits.
    // True when the frame was drawn over the still layer.
    bool DrawLayered(engine::Engine& engine, const ViewRect& view);
    // How a frame is drawn: in full, over the layer, over a layer made first, or over the
    // layer with calls drawn into it first.
    enum class Plan { Full, Over, Make, Grow };
    // Measures the frame call by call and says how to draw it; for Over and Make, `_inLayer`
    // and `_live` say which calls the layer holds and which are drawn over it.
    Plan PlanLayer(engine::Engine& engine, const ViewRect& view);
    Plan Over();
    bool Commutes(const std::vector<char>& inLayer) const;
    // Whether the layer made now (`_candidate`) is the layer as it is with the calls it lacks
    // drawn into it: it keeps every call the layer holds, and none of those it gains meets a
    // call of the layer after it. Those calls go to `_grow`.
    bool GrowsInPlace();
    // When some of the layer's calls are gone from the frame and the rest come in it in
    // order: whether the layer can be mended instead of made anew, by drawing its remaining
    // calls again, clipped, where the gone ones were (`_mendRegions`); `_inLayer` then marks
    // the remaining calls, `_keptCalls` and `_keptBoxes` hold them. False when a call there would
    // not clip exactly or the places are most of the frame.
    bool Mends(int width, int height);
    // Adds to `regions` what of `box` they do not hold yet, as rectangles that meet none of
    // them; whether anything was added.
    bool AddUncovered(std::vector<SdlDrawing::Box>& regions, const SdlDrawing::Box& box);
    // For a frame whose calls hold the layer's in order but some drawn over it come before
    // layer calls they meet: the regions where the frame is drawn again call by call, and
    // which calls are drawn over the layer and which in the regions. False when that cannot
    // give the frame's pixels or would cost about as much as a frame in full.
    bool Patch(int width, int height);
    SDL_Texture* Backdrop(engine::Engine& engine);
    void DrawBackdrop(SDL_Texture* source, const ViewRect& view);
    SDL_Texture* Spark(engine::Engine& engine);

    void DrawWorld(engine::Engine& engine, const ViewRect& view);
    void DrawSprite(const engine::WorldDrawItem& item, float pixelsPerUnit,
                    const engine::Engine& engine, const ViewRect& view);
    void DrawLine(const engine::LineRenderer& line, float pixelsPerUnit, engine::Engine& engine);
    void DrawParticles(const engine::ParticleBurst& burst, float pixelsPerUnit,
                       engine::Engine& engine);
    void DrawUi(engine::Engine& engine);
    void DrawUiItem(const engine::UiDrawItem& item);
    // When `items[first]` starts a page that fades as a whole, the end of its graphics in
    // `items`, and `fading` says whether it fades now or is shown at full strength;
    // otherwise `first`.
    std::size_t FadedPageEnd(const std::vector<engine::UiDrawItem>& items, std::size_t first,
                             float width, float height, bool& fading);
    void DrawFadedPage(const std::vector<engine::UiDrawItem>& items, std::size_t first,
                       std::size_t end, int width, int height);
    // Draws the page's graphics at full strength into its picture unless it holds them
    // already; what the picture holds, or 0 when there is none. `ahead`: drawn ahead of a
    // fade (see SdlTextures::PageDrawn).
    std::uint64_t ComposePage(const std::vector<engine::UiDrawItem>& items, std::size_t first,
                              std::size_t end, float fade, int width, int height, bool ahead);
    // A page shown at full strength that may fade as a whole (the home page, left for a
    // level) has its picture drawn ahead once it stays the same between two looks (quick
    // frames drawn, kPageLookEvery frames apart, or two frames measured alike), so that the
    // fade's first frame only fades it.
    void PreparePage(engine::Engine& engine);
    // Makes ahead, until `seconds` have passed since `start`, what the next items of the
    // pass over the hidden graphics would make when first drawn.
    void PrepareAhead(engine::Engine& engine, const ViewRect& view,
                      std::chrono::steady_clock::time_point start, double seconds);
    // Makes, while `timeLeft`, the textures of the pictures the board's tiles show from what
    // the background decoding has ready.
    void PrepareTilePictures(engine::Engine& engine, const std::function<bool()>& timeLeft);
    template <class Renderer>
    friend void engine::DispatchUiDrawItem(Renderer& renderer, const engine::UiDrawItem& item);
    void DrawImage(const engine::Image& image, const engine::UiDrawItem& item);
    void DrawRawImage(const engine::RawImage& image, const engine::UiDrawItem& item);
    void DrawText(const engine::Text& text, const engine::UiDrawItem& item);

    SDL_Renderer* _renderer;
    // Declared before what draws with them: the cache goes last.
    SdlTextures _textures;
    SdlText _text;
    SdlDrawing _draw;
    engine::DrawList _world;
    // Reused every frame, so a warm frame does not allocate.
    std::vector<engine::Vector2> _points;
    engine::LineLayers _layers;
    engine::Mesh _fan;
    std::vector<engine::UvTile> _tiles;

    // The layer: a picture of the whole target after the frame's first calls.
    static constexpr Uint32 kLayerFormat = SDL_PIXELFORMAT_RGB888;
    bool _prefetching = false;
    bool _firstDecoded = false;
    std::vector<std::string> _prefetchFolders{"ui", "character"};
    // The pass over the hidden graphics made ahead: where it stands, and the frame the next
    // pass starts.
    std::size_t _aheadItem = 0;
    std::vector<std::pair<int, std::size_t>> _aheadOrder;  // switched-off objects above, index
    std::size_t _aheadHidden = 0;  // hidden graphics when the order was made
    std::uint64_t _aheadNext = 0;
    bool _aheadWalk = false;
    bool _layerOn = true;
    TexturePtr _layer;
    int _layerWidth = 0;
    int _layerHeight = 0;
    std::vector<std::uint64_t> _layerCalls;    // the digests of the calls it holds, in order
    std::vector<SdlDrawing::Box> _layerBoxes;  // and their boxes
    std::uint64_t _layerMadeAt = 0;            // engine frame
    std::vector<char> _grow;
    bool _mendPending = false;  // this frame draws `_mendRegions` into the layer first
    std::vector<SdlDrawing::Box> _mendRegions;
    std::vector<std::uint64_t> _keptCalls;  // the layer's calls left in this frame, and boxes
    std::vector<SdlDrawing::Box> _keptBoxes;
    std::uint64_t _unlikeSince = 0;  // engine frame since which frames differ from it
    // This frame's calls with their boxes, since when each has been drawn the same, and
    // which calls the layer holds, which are drawn over it, and which a layer made now would
    // hold; reused every frame.
    std::vector<std::uint64_t> _calls;
    std::vector<SdlDrawing::Box> _boxes;
    std::unordered_map<std::uint64_t, std::uint64_t> _since;
    std::unordered_map<std::uint64_t, std::uint64_t> _sinceNext;
    std::vector<char> _inLayer;
    std::vector<char> _live;
    std::vector<char> _exact;
    std::vector<char> _patched;
    std::vector<SdlDrawing::Box> _regions;
    std::vector<SdlDrawing::Box> _pieces;
    std::vector<SdlDrawing::Box> _rest;
    std::vector<char> _candidate;
    std::vector<SdlDrawing::Box> _movingBoxes;
    // The picture of a fading page: what it holds (0: nothing yet), whether this frame drew it.
    std::uint64_t _pageContents = 0;
    std::uint64_t _pageLooked = 0;    // what it would hold, at the last look ahead
    std::uint64_t _lastMeasured = 0;  // Measure's last signature
    std::uint64_t _pageLookNext = 0;  // the engine frame a drawn frame next looks at it
    static constexpr std::uint64_t kPageLookEvery = 8;
    std::uint64_t _pagePreparedFor = 0;  // and the one the page was last looked at for
    bool _pageDrawn = false;
    bool _pageShown = false;  // a page that may fade as a whole was drawn at full strength

    // A target that keeps its pixels: the calls of the frame on it with their boxes, and
    // what the last frame drew.
    SDL_Surface* _screenSurface = nullptr;
    bool _keepsPixels = false;
    bool _onTargetValid = false;
    std::vector<std::uint64_t> _onTarget;
    std::vector<SdlDrawing::Box> _onTargetBoxes;
    int _onTargetWidth = 0;
    int _onTargetHeight = 0;
    std::uint64_t _onTargetLabels = 0;
    std::vector<char> _matched;
    Stats _stats;
    std::vector<SDL_Rect> _covered;
    std::vector<SDL_Rect> _drawn;
    bool _drewWhole = true;
};

}  // namespace lumora::desktop
