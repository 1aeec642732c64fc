#include "desktop/sdl_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "engine/camera.h"
#include "engine/canvas.h"
#include "engine/canvas_group.h"
#include "engine/engine.h"
#include "engine/image.h"
#include "engine/line_renderer.h"
#include "engine/particle_burst.h"
#include "engine/raw_image.h"
#include "engine/scene_object.h"
#include "engine/sprite_renderer.h"
#include "engine/text.h"
#include "engine/text_layout.h"
#include "engine/ui_system.h"
#include "presentation/board_art.h"

namespace lumora::desktop {
namespace {

using engine::Color;
using engine::Vector2;

// The bars around the view.
constexpr SDL_Color kBarColor{10, 12, 26, 255};

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::string fontFile)
    : _renderer(renderer),
      _textures(renderer),
      _text(renderer, std::move(fontFile), _textures),
      _draw(renderer, _textures) {}

// --- Frame ---

void SdlRenderer::Draw(engine::Engine& engine, const ViewRect& view) {
    const auto start = std::chrono::steady_clock::now();
    const std::uint64_t layersBefore = _stats.layersMade;
    bool overLayer = false;
    if (_textures.Software()) {
        SDL_Surface* screen = _screenSurface;
        if (screen == nullptr && SDL_RenderGetWindow(_renderer) != nullptr)
            screen = SDL_GetWindowSurface(SDL_RenderGetWindow(_renderer));
        // A surface of another size than the renderer's output is not the one it draws on.
        int w = 0;
        int h = 0;
        if (screen != nullptr &&
            (SDL_GetRendererOutputSize(_renderer, &w, &h) != 0 || w != screen->w || h != screen->h))
            screen = nullptr;
        _draw.SetScreen(screen);
    }
    if (!_keepsPixels) {
        overLayer = DrawLayered(engine, view);
    } else if (SDL_GetRenderTarget(_renderer) == nullptr) {
        DrawChanges(engine, view);
    } else {
        // Into a texture (a picture of the frame to share): the whole frame there, and the
        // next frame on the target itself is drawn whole too.
        _onTargetValid = false;
        _drewWhole = true;
        _draw.BeginWalk();
        Walk(engine, view);
        _draw.EndWalk();
    }
    // The picture of a page faded as one goes once a frame neither fades one nor shows one
    // that may fade: it is the size of the view.
    if (_pageDrawn) {
        ++_stats.framesWithFadedPage;
    } else if (!_pageShown) {
        _textures.DropPageTexture();
        _pageContents = 0;
        _pageLooked = 0;
    }
    _pageDrawn = false;
    _pageShown = false;
    if (!_prefetching) {
        // Once the first frame is drawn, every picture the game has is decoded in the
        // background, for the pages and levels to come.
        _prefetching = true;
        std::vector<std::string> sources;
        for (const std::string& folder : _prefetchFolders)
            for (const auto& sprite : engine.GetResources().LoadAllSprites(folder))
                if (sprite && sprite->source.rfind("placeholder:", 0) != 0)
                    sources.push_back(sprite->source);
        _textures.Prefetch(std::move(sources));
        return;
    }
    // Not in a frame that made the layer (a frame in full and the layer's copy already), and a
    // large copy only in a frame that has taken little so far.
    const bool madeLayer = _stats.layersMade != layersBefore;
    const std::chrono::duration<double> soFar = std::chrono::steady_clock::now() - start;
    const double largeBefore = overLayer || _keepsPixels ? kAheadLargeFrame : kAheadLargeFullFrame;
    _textures.AllowLargeAhead(soFar.count() < largeBefore ? 1 : 0);
    if ((overLayer && !madeLayer) || soFar.count() < kAheadQuickFrame) {
        // A drawn frame looks at the page only now and then: each look is a measuring walk
        // of it, and a page that draws frames is seldom at rest (an idle window's measuring
        // walk looks once it rests).
        if (const std::uint64_t frame = engine.Time().FrameCount(); frame >= _pageLookNext) {
            _pageLookNext = frame + kPageLookEvery;
            PreparePage(engine);
        }
        // A frame over the layer may be slow itself (tiles settling after a shuffle drew for
        // 5.5 ms): what it does ahead keeps it within kAheadFrameBudget, but for a little.
        const double seconds =
            std::clamp(kAheadFrameBudget - soFar.count(), kAheadLeastSeconds, kAheadSeconds);
        PrepareAhead(engine, view, std::chrono::steady_clock::now(), seconds);
    }
}

// An overlay's first frame would otherwise rasterise its labels and make its tinted and
// fitted copies and its dimming fill all at once: the pause panel's took 15-20 ms on top of
// the frame's own 8 at 1080 × 1920. (Making the textures of every picture decoded ahead here
// took 2-3 ms off a level's first frame but 15 MB more at the peak: only the tiles' pictures
// are made, and the game page's graphics are drawn ahead like an overlay's.)
void SdlRenderer::PrepareAhead(engine::Engine& engine, const ViewRect& view,
                               std::chrono::steady_clock::time_point start, double seconds) {
    const std::uint64_t frame = engine.Time().FrameCount();
    if (frame < _aheadNext) return;
    const auto until = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                   std::chrono::duration<double>(seconds));
    auto timeLeft = [&] { return std::chrono::steady_clock::now() < until; };
    PrepareTilePictures(engine, timeLeft);
    _textures.SetAhead(true);
    _draw.SetAhead(true);
    _aheadWalk = true;
    const SDL_Rect viewport{view.x, view.y, view.width, view.height};
    const SDL_Rect clip{0, 0, view.width, view.height};
    _draw.SetView(&viewport, &clip);
    const std::vector<engine::UiDrawItem>& hidden = engine.Ui().CollectHiddenDrawList();
    if (_aheadItem == 0 || _aheadHidden != hidden.size()) {
        _aheadHidden = hidden.size();
        // First the graphics of the pages not shown (switched off right under their canvas:
        // the game page's while the home page shows) that only the page itself switches off,
        // which its first frame draws fading in (a level's first frame made their tinted
        // copies, 0.9 ms); then the overlays of the page shown, then the labels of the pages
        // not shown: the pictures of those pages' own overlays crowded the overlays' out of
        // the budget and took 10 MB more. Fewest switches away from being shown first (an
        // overlay's panel before the contents it switches between), then in draw order (the
        // pause panel's contents first); what the budget leaves out waits for its frame.
        _aheadItem = 0;
        _aheadOrder.clear();
        // A page with a picture of its own fades as one picture (FadedPageEnd), so its
        // graphics never want tinted copies.
        std::unordered_set<const engine::SceneObject*> pictured;
        for (const engine::UiDrawItem& item : hidden)
            if (item.canvas != nullptr && item.graphic->Object().Parent() == &item.canvas->Object())
                pictured.insert(&item.graphic->Object());
        for (std::size_t i = 0; i < hidden.size(); ++i) {
            int off = 0;
            const engine::SceneObject* outermost = nullptr;
            for (const engine::SceneObject* o = &hidden[i].graphic->Object(); o != nullptr;
                 o = o->Parent())
                if (!o->ActiveSelf()) {
                    ++off;
                    outermost = o;
                }
            const engine::SceneObject* root =
                hidden[i].canvas != nullptr ? &hidden[i].canvas->Object() : nullptr;
            constexpr int kPage = 1000;
            if (outermost == nullptr) continue;
            const bool text = dynamic_cast<const engine::Text*>(hidden[i].graphic) != nullptr;
            if (outermost->Parent() != root)
                _aheadOrder.push_back({off, i});
            else if (off == 1 && !text && pictured.count(outermost) == 0)
                _aheadOrder.push_back({0, i});
            else if (text)
                _aheadOrder.push_back({kPage + off, i});
        }
        std::stable_sort(_aheadOrder.begin(), _aheadOrder.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        FrameSignature order;
        for (const auto& [off, i] : _aheadOrder) order.AddPointer(hidden[i].graphic);
        _textures.SetAheadOrder(order.Value());
    }
    while (_aheadItem < _aheadOrder.size() && timeLeft()) {
        engine::UiDrawItem item = hidden[_aheadOrder[_aheadItem].second];
        item.groups.alpha = kAheadAlpha;
        DrawUiItem(item);
        // A large copy it still wants waits for a later frame: this graphic comes again.
        if (_textures.AheadDeferred()) break;
        ++_aheadItem;
    }
    _draw.SetView(nullptr, nullptr);
    _aheadWalk = false;
    _draw.SetAhead(false);
    _textures.SetAhead(false);
    if (_aheadItem >= _aheadOrder.size()) {
        _textures.EndAheadPass();
        _aheadItem = 0;
        _aheadNext = frame + kAheadEvery;
    }
}

// A level's first frame makes the texture of every picture its tiles show (45 at 1080 × 1920
// took 0.7 ms of it). The pictures are decoded in the background already, so making their
// textures beforehand only moves pixels from the decoded picture into the texture.
void SdlRenderer::PrepareTilePictures(engine::Engine& engine,
                                      const std::function<bool()>& timeLeft) {
    const BoardArt* art = BoardArt::For(engine);
    if (art == nullptr) return;
    for (int loai = 0; const CharaterSprites* sprites = art->ArtFor(loai); ++loai) {
        if (!timeLeft()) return;
        if (!sprites->LiecMat.empty() && sprites->LiecMat.front())
            _textures.FromDecoded(*sprites->LiecMat.front());
    }
}

bool SdlRenderer::DrawLayered(engine::Engine& engine, const ViewRect& view) {
    const Plan plan = _layerOn ? PlanLayer(engine, view) : Plan::Full;
    _draw.Measure(nullptr);
    if (_mendPending && plan != Plan::Make && plan != Plan::Full) {
        ++_stats.layersMended;
        _draw.BeginPatchOnto(_layer.get(), &_inLayer, &_boxes, &_mendRegions);
        Walk(engine, view);
        _draw.EndWalk();
    }
    if (plan == Plan::Make || plan == Plan::Grow) {
        _draw.BeginWalk(plan == Plan::Make ? SdlDrawing::Walk::Into : SdlDrawing::Walk::Onto,
                        _layer.get(), plan == Plan::Make ? &_inLayer : &_grow);
        Walk(engine, view);
        _draw.EndWalk();
    }
    if (plan == Plan::Full) {
        _draw.BeginWalk();
    } else {
        ++_stats.framesOverLayer;
        _draw.BeginWalk(SdlDrawing::Walk::Over, _layer.get(), &_live);
    }
    Walk(engine, view);
    _draw.EndWalk();
    if (plan != Plan::Full && !_regions.empty()) {
        ++_stats.framesPatched;
        _draw.BeginPatch(&_patched, &_boxes, &_regions);
        Walk(engine, view);
        _draw.EndWalk();
    }
    return plan != Plan::Full;
}

void SdlRenderer::MeasureCalls(engine::Engine& engine, const ViewRect& view) {
    _calls.clear();
    _boxes.clear();
    _exact.clear();
    FrameSignature unused;
    _draw.Measure(&unused, &_calls, &_boxes, &_exact);
    Walk(engine, view);
    _draw.Measure(nullptr);
}

// The target still shows the last frame, so only where this frame's calls differ from that
// frame's need be drawn again: there every call of the frame that meets the place is drawn,
// in order, clipped to it, which gives the frame's own pixels. Everywhere else the two frames
// touch each pixel with the same calls in the same order, so it is already right.
void SdlRenderer::DrawChanges(engine::Engine& engine, const ViewRect& view) {
    MeasureCalls(engine, view);
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(_renderer, &w, &h);
    const std::uint64_t labels = _text.Made();
    _drawn.clear();
    _drewWhole = !Changes(w, h);
    if (_drewWhole) {
        _draw.BeginWalk();
        Walk(engine, view);
        _draw.EndWalk();
    } else if (!_regions.empty()) {
        ++_stats.framesInPart;
        _live.assign(_calls.size(), 1);
        _draw.BeginPatch(&_live, &_boxes, &_regions);
        Walk(engine, view);
        _draw.EndWalk();
        for (const SdlDrawing::Box& r : _regions)
            _drawn.push_back({r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0});
    }
    _onTarget = _calls;
    _onTargetBoxes = _boxes;
    _onTargetValid = true;
    _onTargetWidth = w;
    _onTargetHeight = h;
    _onTargetLabels = labels;
}

bool SdlRenderer::Changes(int width, int height) {
    _regions.clear();
    if (!_onTargetValid || _onTargetWidth != width || _onTargetHeight != height ||
        _onTargetLabels != _text.Made())
        return false;
    // The calls of both frames matched in order, equal to equal; a call of either frame left
    // unmatched changes the pixels of its box. A call is looked for a little way ahead only:
    // a call not found is merely drawn again.
    constexpr std::size_t kLookAhead = 64;
    const std::size_t n = _calls.size();
    const std::size_t m = _onTarget.size();
    _matched.assign(m, 0);
    _pieces.clear();
    std::size_t next = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t end = std::min(m, next + kLookAhead);
        std::size_t j = next;
        while (j < end && _onTarget[j] != _calls[i]) ++j;
        if (j < end) {
            _matched[j] = 1;
            next = j + 1;
        } else {
            _pieces.push_back(_boxes[i]);
        }
    }
    for (std::size_t j = 0; j < m; ++j)
        if (!_matched[j]) _pieces.push_back(_onTargetBoxes[j]);

    auto clamped = [&](const SdlDrawing::Box& b) {
        return SdlDrawing::Box{std::max(b.x0, 0), std::max(b.y0, 0), std::min(b.x1, width),
                               std::min(b.y1, height)};
    };
    // Adds `b` to the regions, joined with every region it meets into their bounding box, so
    // that the regions never meet.
    auto add = [&](SdlDrawing::Box b) {
        for (bool joined = true; joined;) {
            joined = false;
            for (std::size_t k = 0; k < _regions.size(); ++k) {
                const SdlDrawing::Box& r = _regions[k];
                if (!r.Meets(b)) continue;
                b = {std::min(b.x0, r.x0), std::min(b.y0, r.y0), std::max(b.x1, r.x1),
                     std::max(b.y1, r.y1)};
                _regions[k] = _regions.back();
                _regions.pop_back();
                joined = true;
                break;
            }
        }
        _regions.push_back(b);
    };
    for (const SdlDrawing::Box& piece : _pieces) {
        const SdlDrawing::Box b = clamped(piece);
        if (b.x1 > b.x0 && b.y1 > b.y0) add(b);
    }
    // A call the renderer does not clip pixel for pixel (a stretched or turned picture) must
    // lie wholly inside the region it meets: the region grows around it.
    for (bool grew = true; grew;) {
        grew = false;
        for (std::size_t i = 0; i < n && !grew; ++i) {
            if (_exact[i]) continue;
            const SdlDrawing::Box b = clamped(_boxes[i]);
            if (b.x1 <= b.x0 || b.y1 <= b.y0) continue;
            for (const SdlDrawing::Box& r : _regions) {
                if (!r.Meets(b)) continue;
                if (b.x0 >= r.x0 && b.y0 >= r.y0 && b.x1 <= r.x1 && b.y1 <= r.y1) break;
                add(b);
                grew = true;
                break;
            }
        }
    }
    long long area = 0;
    for (const SdlDrawing::Box& r : _regions) {
        area += static_cast<long long>(r.x1 - r.x0) * (r.y1 - r.y0);
        for (const SDL_Rect& c : _covered)
            if (r.Meets({c.x, c.y, c.x + c.w, c.y + c.h})) return false;
    }
    return area * 100 <= static_cast<long long>(width) * height * kInPartMostPercent;
}

// The frame's calls are measured one by one, each with the box of pixels it may touch. The
// calls that have been drawn the same for a while (the backdrop, the board's panel, the tiles
// at rest, the bars) are drawn once into the layer, and later frames show the layer and draw
// only the other calls over it (a tile in flight, a flash, the time bar, a fading page). That
// is the frame drawn in full as long as the layer's calls come in the frame in the same order
// and no call drawn over the layer comes before a call of the layer whose box it meets: calls
// whose boxes do not meet may be drawn in either order. A call after a moving one that it
// meets is drawn over the layer too. A frame the layer does not fit is drawn in full.
SdlRenderer::Plan SdlRenderer::PlanLayer(engine::Engine& engine, const ViewRect& view) {
    _regions.clear();
    _mendPending = false;
    _mendRegions.clear();
    MeasureCalls(engine, view);

    // Since when each call has been drawn the same, frame after frame.
    const std::uint64_t frame = engine.Time().FrameCount();
    _sinceNext.clear();
    for (std::uint64_t call : _calls) {
        const auto it = _since.find(call);
        _sinceNext.emplace(call, it != _since.end() ? it->second : frame);
    }
    _since.swap(_sinceNext);
    const std::size_t n = _calls.size();

    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(_renderer, &w, &h);
    // A texture made where a destroyed one was is another call (FrameSignature::Serial):
    // equal calls mean equal pixels even after a copy was freed, so freeing one no longer
    // makes the layer anew (ahead work freeing tinted copies made it four times in eight
    // frames as a level's tiles settled, 7 ms each).
    const bool fits = _layer && _layerWidth == w && _layerHeight == h;
    bool valid = fits && !_layerCalls.empty();
    if (valid) {
        _inLayer.assign(n, 0);
        std::size_t next = 0;
        for (std::size_t i = 0; i < n && next < _layerCalls.size(); ++i)
            if (_calls[i] == _layerCalls[next]) {
                _inLayer[i] = 1;
                ++next;
            }
        if (next != _layerCalls.size()) _mendPending = Mends(w, h);
        valid = (next == _layerCalls.size() || _mendPending) && (Commutes(_inLayer) || Patch(w, h));
        if (!valid) _mendPending = false;
        if (_mendPending) {
            // What the layer holds once this frame has mended it.
            _layerCalls.swap(_keptCalls);
            _layerBoxes.swap(_keptBoxes);
        }
    }
    // What a layer made now would hold.
    _candidate.assign(n, 0);
    std::size_t candidates = 0;
    _movingBoxes.clear();
    for (std::size_t i = 0; i < n; ++i) {
        const bool still = frame - _since[_calls[i]] >= kLayerSettleFrames;
        const bool under =
            std::none_of(_movingBoxes.begin(), _movingBoxes.end(),
                         [&](const SdlDrawing::Box& b) { return b.Meets(_boxes[i]); });
        if (still && under) {
            _candidate[i] = 1;
            ++candidates;
        } else {
            _movingBoxes.push_back(_boxes[i]);
        }
    }

    if (valid) {
        _unlikeSince = 0;
        const bool grown = candidates >= _layerCalls.size() + kLayerLeastCalls / 2 &&
                           frame - _layerMadeAt >= kLayerSettleFrames;
        if (!grown) return Over();
    } else {
        // Frames unlike the layer are drawn in full for a while before it is made anew: a
        // tile that glances or flashes comes back to the picture the layer holds, and making
        // a layer costs more than drawing one frame in full.
        if (_unlikeSince == 0) _unlikeSince = frame;
        if (fits && frame - _unlikeSince < kLayerSettleFrames) return Plan::Full;
    }
    if (candidates < kLayerLeastCalls) return valid ? Over() : Plan::Full;
    _unlikeSince = 0;
    if (!_layer || _layerWidth != w || _layerHeight != h) {
        _layer.reset(SDL_CreateTexture(_renderer, kLayerFormat, SDL_TEXTUREACCESS_TARGET, w, h));
        _layerWidth = w;
        _layerHeight = h;
        if (!_layer) {
            _layerOn = false;  // no target textures here: every frame is drawn in full
            _layerCalls.clear();
            _layerBoxes.clear();
            return Plan::Full;
        }
    }
    // A layer that only gains calls that keep clear of its later ones is drawn into as it
    // is: the board's tiles settling after a shuffle, a panel once it is still.
    const bool grow = valid && GrowsInPlace();
    _layerMadeAt = frame;
    // A new layer holds no call after a moving one it meets: nothing to draw again.
    _regions.clear();
    _inLayer = _candidate;
    _layerCalls.clear();
    _layerBoxes.clear();
    for (std::size_t i = 0; i < n; ++i)
        if (_inLayer[i]) {
            _layerCalls.push_back(_calls[i]);
            _layerBoxes.push_back(_boxes[i]);
        }
    ++_stats.layersMade;
    Over();
    if (!grow) return Plan::Make;
    ++_stats.layersGrown;
    return Plan::Grow;
}

// A match takes two tiles off a board at rest: their calls leave the layer and the rest of it
// stays as it was. Outside the gone calls' boxes the layer already holds just the remaining
// calls; inside them it gets them again, cleared to black first and each drawn clipped, in
// order, which gives the pixels a layer made anew of those calls would hold. That costs the
// pixels of the boxes instead of a whole frame drawn into the layer.
bool SdlRenderer::Mends(int width, int height) {
    const std::size_t n = _calls.size();
    _inLayer.assign(n, 0);
    _mendRegions.clear();
    _keptCalls.clear();
    _keptBoxes.clear();
    const SdlDrawing::Box target{0, 0, width, height};
    std::size_t from = 0;
    for (std::size_t j = 0; j < _layerCalls.size(); ++j) {
        std::size_t at = from;
        while (at < n && _calls[at] != _layerCalls[j]) ++at;
        if (at < n) {
            _inLayer[at] = 1;
            from = at + 1;
            _keptCalls.push_back(_layerCalls[j]);
            _keptBoxes.push_back(_boxes[at]);
            continue;
        }
        const SdlDrawing::Box& b = _layerBoxes[j];
        const SdlDrawing::Box clamped{std::max(b.x0, 0), std::max(b.y0, 0), std::min(b.x1, width),
                                      std::min(b.y1, height)};
        if (clamped.x1 > clamped.x0 && clamped.y1 > clamped.y0) AddUncovered(_mendRegions, clamped);
    }
    auto area = [](const SdlDrawing::Box& a, const SdlDrawing::Box& b) {
        const long long w = std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
        const long long h = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
        return w > 0 && h > 0 ? w * h : 0;
    };
    long long full = 0;
    long long mended = 0;
    for (std::size_t i = 0; i < n; ++i) {
        full += area(_boxes[i], target);
        if (!_inLayer[i]) continue;
        for (const SdlDrawing::Box& r : _mendRegions) {
            if (!_boxes[i].Meets(r)) continue;
            if (!_exact[i]) return false;
            mended += area(_boxes[i], r);
        }
    }
    for (const SdlDrawing::Box& r : _mendRegions) mended += area(r, target);
    return !_keptCalls.empty() && mended * 100 <= full * kMendMostPercent;
}

bool SdlRenderer::AddUncovered(std::vector<SdlDrawing::Box>& regions, const SdlDrawing::Box& box) {
    _pieces.assign(1, box);
    for (const SdlDrawing::Box& r : regions) {
        _rest.clear();
        for (const SdlDrawing::Box& p : _pieces) {
            if (!p.Meets(r)) {
                _rest.push_back(p);
                continue;
            }
            // `p` less `r`: the bands above and below it, and the parts left and right.
            if (p.y0 < r.y0) _rest.push_back({p.x0, p.y0, p.x1, r.y0});
            if (r.y1 < p.y1) _rest.push_back({p.x0, r.y1, p.x1, p.y1});
            const int y0 = std::max(p.y0, r.y0);
            const int y1 = std::min(p.y1, r.y1);
            if (p.x0 < r.x0) _rest.push_back({p.x0, y0, r.x0, y1});
            if (r.x1 < p.x1) _rest.push_back({r.x1, y0, p.x1, y1});
        }
        _pieces.swap(_rest);
        if (_pieces.empty()) return false;
    }
    regions.insert(regions.end(), _pieces.begin(), _pieces.end());
    return true;
}

bool SdlRenderer::GrowsInPlace() {
    const std::size_t n = _calls.size();
    _grow.assign(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        if (_inLayer[i] && !_candidate[i]) return false;
        if (!_candidate[i] || _inLayer[i]) continue;
        _grow[i] = 1;
        for (std::size_t later = i + 1; later < n; ++later)
            if (_inLayer[later] && _boxes[i].Meets(_boxes[later])) return false;
    }
    return true;
}

SdlRenderer::Plan SdlRenderer::Over() {
    _live.resize(_inLayer.size());
    for (std::size_t i = 0; i < _inLayer.size(); ++i) _live[i] = _inLayer[i] ? 0 : 1;
    if (!_regions.empty()) {
        // A call meeting a region is drawn in the regions only: it lies wholly inside them.
        _patched.assign(_inLayer.size(), 0);
        for (std::size_t i = 0; i < _inLayer.size(); ++i)
            for (const SdlDrawing::Box& region : _regions)
                if (_boxes[i].Meets(region)) {
                    _patched[i] = 1;
                    _live[i] = 0;
                }
    }
    return Plan::Over;
}

// Where a call drawn over the layer comes before a layer call it meets (a flash between a
// tile and its picture), the layer holds the wrong pixels there. Those pixels are drawn again
// from the frame's calls, all of them in order, clipped to regions around the call. A call
// drawn over the layer that reaches into the regions has the rest of its box added to them,
// so that it is drawn in the regions only, each pixel once. The regions do not meet: each box
// adds only what no region holds yet, as rectangles, rather than the box around them all
// (tiles in a diagonal sweep would join into most of the board). Outside the regions every
// pixel is the layer's or a call's drawn over it that commutes with the layer's.
bool SdlRenderer::Patch(int width, int height) {
    const std::size_t n = _calls.size();
    _regions.clear();
    auto add = [&](const SdlDrawing::Box& box) { return AddUncovered(_regions, box); };
    auto clamped = [&](const SdlDrawing::Box& b) {
        return SdlDrawing::Box{std::max(b.x0, 0), std::max(b.y0, 0), std::min(b.x1, width),
                               std::min(b.y1, height)};
    };
    auto meetsRegions = [&](const SdlDrawing::Box& b) {
        return std::any_of(_regions.begin(), _regions.end(),
                           [&](const SdlDrawing::Box& r) { return r.Meets(b); });
    };
    for (std::size_t i = 0; i < n; ++i) {
        if (_inLayer[i]) continue;
        for (std::size_t later = i + 1; later < n; ++later)
            if (_inLayer[later] && _boxes[i].Meets(_boxes[later])) {
                const SdlDrawing::Box b = clamped(_boxes[i]);
                if (b.x1 > b.x0 && b.y1 > b.y0) add(b);
                break;
            }
    }
    if (_regions.empty()) return false;  // all of it off the target
    // Calls drawn over the layer that reach into the regions, until none is left half in; and
    // a call that clipping would not cut exactly (a stretched picture, a line) is given one
    // region holding it whole, the regions it met joined into it, so that it is not cut.
    auto joined = [](const SdlDrawing::Box& a, const SdlDrawing::Box& b) {
        return SdlDrawing::Box{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1),
                               std::max(a.y1, b.y1)};
    };
    for (bool changed = true; changed;) {
        changed = false;
        for (bool grew = true; grew;) {
            grew = false;
            for (std::size_t i = 0; i < n; ++i) {
                if (_inLayer[i]) continue;
                const SdlDrawing::Box b = clamped(_boxes[i]);
                if (b.x1 > b.x0 && b.y1 > b.y0 && meetsRegions(b) && add(b)) grew = true;
            }
        }
        for (std::size_t i = 0; i < n; ++i) {
            if (_exact[i]) continue;
            const SdlDrawing::Box b = clamped(_boxes[i]);
            if (b.x1 <= b.x0 || b.y1 <= b.y0 || !meetsRegions(b)) continue;
            const bool whole = std::any_of(_regions.begin(), _regions.end(), [&](const auto& r) {
                return b.x0 >= r.x0 && b.y0 >= r.y0 && b.x1 <= r.x1 && b.y1 <= r.y1;
            });
            if (whole) continue;
            SdlDrawing::Box u = b;
            for (bool absorbed = true; absorbed;) {
                absorbed = false;
                for (auto it = _regions.begin(); it != _regions.end();) {
                    if (!it->Meets(u)) {
                        ++it;
                        continue;
                    }
                    u = joined(u, *it);
                    it = _regions.erase(it);
                    absorbed = true;
                }
            }
            _regions.push_back(u);
            changed = true;
        }
    }
    // The regions must give the same pixels as the frame in full, and cost less to draw: the
    // layer's copy and the pixels of every call drawn in them or over the layer, against the
    // pixels of every call of the frame.
    auto area = [](const SdlDrawing::Box& a, const SdlDrawing::Box& b) {
        const long long w = std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
        const long long h = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
        return w > 0 && h > 0 ? w * h : 0;
    };
    const SdlDrawing::Box target{0, 0, width, height};
    long long full = 0;
    long long patched = static_cast<long long>(width) * height;
    // A call that clipping would cut must clip exactly; one that lies wholly inside its one
    // region (a stretched picture of a breaking tile) is not cut at all.
    auto inside = [](const SdlDrawing::Box& b, const SdlDrawing::Box& r) {
        return b.x0 >= r.x0 && b.y0 >= r.y0 && b.x1 <= r.x1 && b.y1 <= r.y1;
    };
    for (std::size_t i = 0; i < n; ++i) {
        full += area(_boxes[i], target);
        bool inRegions = false;
        for (const SdlDrawing::Box& r : _regions) {
            if (!_boxes[i].Meets(r)) continue;
            if (!_exact[i] && !inside(clamped(_boxes[i]), r)) {
                _regions.clear();
                return false;
            }
            inRegions = true;
            patched += area(_boxes[i], r);
        }
        if (!_inLayer[i] && !inRegions) patched += area(_boxes[i], target);
    }
    if (patched * 100 > full * kPatchMostPercent) {
        _regions.clear();
        return false;
    }
    return true;
}

bool SdlRenderer::Commutes(const std::vector<char>& inLayer) const {
    // No call drawn over the layer may meet a later call of the layer.
    for (std::size_t i = 0; i < inLayer.size(); ++i) {
        if (inLayer[i]) continue;
        for (std::size_t later = i + 1; later < inLayer.size(); ++later)
            if (inLayer[later] && _boxes[i].Meets(_boxes[later])) return false;
    }
    return true;
}

void SdlRenderer::SetLayer(bool on) {
    _layerOn = on;
    ForgetLayer();
}

void SdlRenderer::ForgetLayer() {
    _layer.reset();
    _layerCalls.clear();
    _layerBoxes.clear();
    _unlikeSince = 0;
    _onTargetValid = false;
}

void SdlRenderer::SetKeepsPixels(bool keeps) {
    _keepsPixels = keeps;
    ForgetLayer();
}

std::uint64_t SdlRenderer::Measure(engine::Engine& engine, const ViewRect& view) {
    FrameSignature signature;
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(_renderer, &w, &h);
    signature.Add(static_cast<std::uint64_t>(w));
    signature.Add(static_cast<std::uint64_t>(h));
    _draw.Measure(&signature);
    Walk(engine, view);
    _draw.Measure(nullptr);
    // A texture made during the walk may sit where a freed one was: a picture that looks the
    // same to the signature but is another. Counting what was made tells them apart.
    signature.Add(_textures.Made());
    signature.Add(_text.Made());
    _lastMeasured = signature.Value();
    return signature.Value();
}

void SdlRenderer::Rest(engine::Engine& engine) {
    if (_lastMeasured == _pagePreparedFor) return;
    PreparePage(engine);
    _pagePreparedFor = _lastMeasured;
}

void SdlRenderer::DecodeFirstPictures(engine::Engine& engine) {
    std::vector<std::string> sources;
    const auto add = [&](const std::shared_ptr<const engine::Sprite>& sprite) {
        if (sprite) sources.push_back(sprite->source);
    };
    for (engine::Component* c : engine.Components()) {
        if (!c->Life().Alive() || !c->IsActiveAndEnabled()) continue;
        if (const auto* image = dynamic_cast<const engine::Image*>(c)) add(image->GetSprite());
        if (const auto* raw = dynamic_cast<const engine::RawImage*>(c)) add(raw->Texture());
        if (const auto* sprite = dynamic_cast<const engine::SpriteRenderer*>(c))
            add(sprite->GetSprite());
    }
    add(engine.GetResources().LoadSprite("ui/background"));
    _textures.DecodeTogether(std::move(sources));
}

void SdlRenderer::Walk(engine::Engine& engine, const ViewRect& view) {
    ++_stats.walks;
    if (!_firstDecoded) {
        _firstDecoded = true;
        DecodeFirstPictures(engine);
    }
    // A measuring walk and the drawing walk after it make one frame.
    _textures.BeginFrame(view, !_draw.Measuring(), engine.Time().FrameCount());
    if (!_draw.Measuring()) _text.BeginFrame();
    _draw.SetView(nullptr, nullptr);
    // A view that fills the target and a backdrop that hides all of it leave nothing of the
    // last frame to clear away.
    SDL_Texture* backdrop = Backdrop(engine);
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(_renderer, &w, &h);
    const bool covered = view.x <= 0 && view.y <= 0 && view.x + view.width >= w &&
                         view.y + view.height >= h && backdrop != nullptr && Opaque(backdrop);
    if (!covered) _draw.Clear(kBarColor);
    DrawBackdrop(backdrop, view);

    const SDL_Rect viewport{view.x, view.y, view.width, view.height};
    const SDL_Rect clip{0, 0, view.width, view.height};
    _draw.SetView(&viewport, &clip);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    DrawWorld(engine, view);
    DrawUi(engine);
    _draw.SetView(nullptr, nullptr);
}

SDL_Texture* SdlRenderer::Backdrop(engine::Engine& engine) {
    if (auto sprite = engine.GetResources().LoadSprite("ui/background"))
        if (SDL_Texture* texture = _textures.For(*sprite)) return texture;
    return _textures.GeneratedBackdrop();
}

void SdlRenderer::DrawBackdrop(SDL_Texture* source, const ViewRect& view) {
    if (source == nullptr) return;
    const SDL_FRect dst{static_cast<float>(view.x), static_cast<float>(view.y),
                        static_cast<float>(view.width), static_cast<float>(view.height)};
    if (!_textures.Software()) {
        SDL_SetTextureColorMod(source, 255, 255, 255);
        SDL_SetTextureAlphaMod(source, 255);
        _draw.Plain(source, nullptr, dst);
        return;
    }
    SDL_Texture* stretched = _textures.ViewBackdrop(source, view.width, view.height);
    _draw.Plain(stretched != nullptr ? stretched : source, nullptr, dst);
}

SDL_Texture* SdlRenderer::Spark(engine::Engine& engine) {
    if (auto sprite = engine.GetResources().LoadSprite("ui/spark"))
        if (SDL_Texture* texture = _textures.For(*sprite)) return texture;
    return _textures.GeneratedSpark();
}

// --- World ---

void SdlRenderer::DrawWorld(engine::Engine& engine, const ViewRect& view) {
    const engine::Camera* camera = engine.MainCamera();
    if (camera == nullptr) return;
    const float pixelsPerUnit =
        static_cast<float>(engine.ScreenHeight()) * 0.5f / camera->OrthographicSize();
    for (const engine::WorldDrawItem& item : _world.Collect(engine)) {
        switch (item.kind) {
            case engine::WorldDrawItem::Kind::Sprite:
                DrawSprite(item, pixelsPerUnit, engine, view);
                break;
            case engine::WorldDrawItem::Kind::Line:
                DrawLine(*item.line, pixelsPerUnit, engine);
                break;
            case engine::WorldDrawItem::Kind::Particles:
                DrawParticles(*item.particles, pixelsPerUnit, engine);
                break;
        }
    }
}

void SdlRenderer::DrawSprite(const engine::WorldDrawItem& item, float pixelsPerUnit,
                             const engine::Engine& engine, const ViewRect& view) {
    const engine::SpriteRenderer& renderer = *item.sprite;
    const Color color = renderer.GetColor();
    if (!(color.a > 0)) return;
    const Vector2 size = renderer.WorldSize() * pixelsPerUnit;
    if (size.x < 0.5f || size.y < 0.5f) return;
    const engine::Transform& transform = renderer.GetTransform();
    const Vector2 centre = engine.MainCamera()->WorldToScreenPoint(transform.Position());
    // Off-screen sprites (a picture flying away) are skipped, rotated or not.
    const float reach = 0.5f * std::sqrt(size.x * size.x + size.y * size.y);
    if (centre.x + reach < 0 || centre.y + reach < 0 ||
        centre.x - reach > static_cast<float>(view.width) ||
        centre.y - reach > static_cast<float>(view.height))
        return;
    SDL_Texture* texture = _textures.For(*renderer.GetSprite());
    if (texture == nullptr) return;

    const SDL_FRect dst{centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y};
    const engine::Vector3 scale = transform.LossyScale();
    int flip = SDL_FLIP_NONE;
    if (renderer.FlipX() != (scale.x < 0)) flip |= SDL_FLIP_HORIZONTAL;
    if (scale.y < 0) flip |= SDL_FLIP_VERTICAL;
    // The world turns counter-clockwise with y up; SDL turns clockwise with y down.
    const double angle = -static_cast<double>(transform.WorldRotationZ());
    // A size that matches the sprite at unit scale is the steady one; a tween scaling the
    // tile in or out passes through many others.
    const bool steady =
        std::fabs(std::fabs(scale.x) - 1) < 1e-4f && std::fabs(std::fabs(scale.y) - 1) < 1e-4f;
    // While it grows or shrinks, from the size it settles at (that of unit scale).
    const int settledW = static_cast<int>(std::lround(size.x / std::fabs(scale.x)));
    const int settledH = static_cast<int>(std::lround(size.y / std::fabs(scale.y)));
    auto copy = [&] {
        if (steady || !(std::fabs(scale.x) > 0) || !(std::fabs(scale.y) > 0))
            _draw.Copy(texture, dst, angle, flip, steady);
        else
            _draw.CopyGrowing(texture, dst, angle, flip, settledW, settledH);
    };
    Tint(texture, color, 1);
    copy();
    if (const float flash = engine::FlashOverlayAlpha(item.highlight, color.a); flash > 0) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_ADD);
        Tint(texture, Color::White(), flash);
        copy();
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
}

void SdlRenderer::DrawLine(const engine::LineRenderer& line, float pixelsPerUnit,
                           engine::Engine& engine) {
    engine::LineScreenPoints(line, *engine.MainCamera(), _points);
    if (_points.size() < 2) return;
    const float halfWidth = std::max(0.5f, line.Width() * pixelsPerUnit * 0.5f);
    engine::BuildLineLayers(_points, halfWidth, line.StartColor(), line.EndColor(), _layers);
    for (const engine::LineLayer& layer : _layers) {
        SDL_SetRenderDrawBlendMode(_renderer, ToSdl(layer.blend));
        _draw.Mesh(nullptr, layer.mesh);
    }
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
}

void SdlRenderer::DrawParticles(const engine::ParticleBurst& burst, float pixelsPerUnit,
                                engine::Engine& engine) {
    SDL_Texture* spark = Spark(engine);
    if (spark == nullptr) return;
    const engine::Camera& camera = *engine.MainCamera();
    for (const engine::Particle& p : burst.Particles()) {
        if (!(p.color.a > 0)) continue;
        const Vector2 centre = camera.WorldToScreenPoint(p.position);
        // The soft spark looks smaller than its box, so it is drawn a little larger.
        const float d = std::max(2.0f, p.size * pixelsPerUnit * 1.6f);
        const SDL_FRect dst{centre.x - d * 0.5f, centre.y - d * 0.5f, d, d};
        Tint(spark, p.color, 1);
        _draw.Plain(spark, nullptr, dst);
    }
}

// --- UI ---

void SdlRenderer::DrawUi(engine::Engine& engine) {
    const std::vector<engine::UiDrawItem>& items = engine.Ui().CollectDrawList();
    const int width = engine.ScreenWidth();
    const int height = engine.ScreenHeight();
    for (std::size_t i = 0; i < items.size();) {
        bool fading = false;
        const std::size_t end =
            FadedPageEnd(items, i, static_cast<float>(width), static_cast<float>(height), fading);
        if (end > i && fading) {
            DrawFadedPage(items, i, end, width, height);
            i = end;
            continue;
        }
        if (end > i) _pageShown = true;
        DrawUiItem(items[i++]);
    }
}

void SdlRenderer::PreparePage(engine::Engine& engine) {
    const std::vector<engine::UiDrawItem>& items = engine.Ui().CollectDrawList();
    const int width = engine.ScreenWidth();
    const int height = engine.ScreenHeight();
    for (std::size_t i = 0; i < items.size(); ++i) {
        bool fading = false;
        const std::size_t end =
            FadedPageEnd(items, i, static_cast<float>(width), static_cast<float>(height), fading);
        if (end == i || fading) continue;
        // A page that changes from look to look (a character hopping) is left until it rests.
        const std::uint64_t looked = _draw.DigestOf([&] {
            for (std::size_t k = i; k < end; ++k) DrawUiItem(items[k]);
        });
        if (looked == _pageLooked) ComposePage(items, i, end, 1, width, height, true);
        _pageLooked = looked;
        return;
    }
}

std::size_t SdlRenderer::FadedPageEnd(const std::vector<engine::UiDrawItem>& items,
                                      std::size_t first, float width, float height, bool& fading) {
    if (!_textures.Software()) return first;
    const engine::UiDrawItem& item = items[first];
    const auto* image = dynamic_cast<const engine::Image*>(item.graphic);
    if (image == nullptr || !image->GetSprite() ||
        image->GetFillMethod() != engine::Image::FillMethod::None || image->GetColor().a < 1)
        return first;
    const engine::SceneObject& page = image->Object();
    const auto* group = page.GetComponent<engine::CanvasGroup>();
    const float fade = item.groups.alpha;
    // Only the page's own group fades (so that its picture at full strength is opaque).
    if (group == nullptr || !(fade > 0 && fade <= 1) || std::fabs(group->Alpha() - fade) > 1e-4f)
        return first;
    fading = fade < 1;
    const engine::Rect& r = item.screenRect;
    constexpr float kSlack = 0.5f;
    if (r.x > kSlack || r.y > kSlack || r.x + r.width < width - kSlack ||
        r.y + r.height < height - kSlack)
        return first;
    auto onPage = [&](const engine::UiDrawItem& other) {
        for (const engine::SceneObject* o = &other.graphic->Object(); o != nullptr; o = o->Parent())
            if (o == &page) return true;
        return false;
    };
    std::size_t end = first + 1;
    while (end < items.size() && onPage(items[end])) ++end;
    if (end - first < kPageLeastItems) return first;
    // The picture must be opaque: the software renderer's texture of it has no alpha channel.
    SDL_Texture* texture = _textures.For(*image->GetSprite());
    return Opaque(texture) ? end : first;
}

// The page's graphics are drawn at full strength into a picture of the view, which is then
// faded over what is below: the page fades as one picture (where each graphic faded alone
// would let the page's own backdrop show through it, and cost several times more to draw).
void SdlRenderer::DrawFadedPage(const std::vector<engine::UiDrawItem>& items, std::size_t first,
                                std::size_t end, int width, int height) {
    const float fade = items[first].groups.alpha;
    const std::uint64_t held = ComposePage(items, first, end, fade, width, height, false);
    if (held == 0) {
        for (std::size_t i = first; i < end; ++i) DrawUiItem(items[i]);
        return;
    }
    _pageDrawn = true;
    SDL_Texture* picture = _textures.PageToFade();
    SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(picture, 255, 255, 255);
    SDL_SetTextureAlphaMod(picture, Byte(fade));
    _draw.PlainOf(picture, SDL_FRect{0, 0, static_cast<float>(width), static_cast<float>(height)},
                  held);
}

std::uint64_t SdlRenderer::ComposePage(const std::vector<engine::UiDrawItem>& items,
                                       std::size_t first, std::size_t end, float fade, int width,
                                       int height, bool ahead) {
    SDL_Texture* picture = _textures.PageTexture(width, height);
    if (picture == nullptr) return 0;
    // Each graphic as it would be drawn with the page's own group at full strength.
    auto paint = [&] {
        for (std::size_t i = first; i < end; ++i) {
            engine::UiDrawItem item = items[i];
            item.groups.alpha = std::min(1.0f, item.groups.alpha / fade);
            DrawUiItem(item);
        }
    };
    // What the picture holds: the page's calls at full strength, which name each picture and
    // label they draw by its address and number (FrameSignature::Serial), so a copy freed
    // elsewhere leaves the picture as it is.
    FrameSignature contents;
    contents.Add(_draw.DigestOf(paint));
    contents.Add(static_cast<std::uint64_t>(width));
    contents.Add(static_cast<std::uint64_t>(height));
    const std::uint64_t held = contents.Value() | 1;  // never 0, which means nothing held
    if (held != _pageContents) {
        _draw.DrawInto(picture, width, height, paint);
        _textures.PageDrawn(ahead);
        _pageContents = held;
        ++_stats.pagesComposed;
    }
    return held;
}

void SdlRenderer::DrawUiItem(const engine::UiDrawItem& item) {
    engine::DispatchUiDrawItem(*this, item);
}

void SdlRenderer::DrawImage(const engine::Image& image, const engine::UiDrawItem& item) {
    const Color color = image.GetColor();
    const float alpha = item.groups.alpha;
    if (!(color.a * alpha > 0)) return;
    SDL_Texture* texture = image.GetSprite() ? _textures.For(*image.GetSprite()) : nullptr;
    const Color faded{color.r, color.g, color.b, color.a * alpha};
    const engine::ImageFill fill = engine::LayoutImageFill(
        image.GetFillMethod(), image.FillAmount(), item.screenRect, faded, _fan);
    using Shape = engine::ImageFill::Shape;
    if (fill.shape == Shape::Nothing) return;
    if (fill.shape == Shape::Fan) {
        _draw.Mesh(texture, _fan);
        return;
    }
    if (texture == nullptr) {
        _draw.FillRect(fill.screen, color, alpha);
        return;
    }
    Tint(texture, color, alpha);
    if (fill.shape == Shape::Part) {
        _draw.Part(texture, fill.source, fill.screen);
        return;
    }
    // Popups scale in and out: only an element at its canvas's own scale is steady.
    const float canvasScale = item.canvas != nullptr ? item.canvas->ScaleFactor() : 1.0f;
    const bool steady = std::fabs(item.pixelScale.x - canvasScale) < 1e-3f &&
                        std::fabs(item.pixelScale.y - canvasScale) < 1e-3f;
    _draw.Copy(texture, ToFRect(fill.screen), 0, SDL_FLIP_NONE, steady);
}

void SdlRenderer::DrawRawImage(const engine::RawImage& image, const engine::UiDrawItem& item) {
    const Color color = image.GetColor();
    const float alpha = item.groups.alpha;
    if (!(color.a * alpha > 0)) return;
    SDL_Texture* texture = image.Texture() ? _textures.For(*image.Texture()) : nullptr;
    if (texture == nullptr) {
        _draw.FillRect(item.screenRect, color, alpha);
        return;
    }
    engine::LayoutUvTiles(item.screenRect, image.UvRect(), _tiles);
    if (_tiles.empty()) return;
    Tint(texture, color, alpha);
    for (const engine::UvTile& tile : _tiles) _draw.Part(texture, tile.source, tile.screen);
}

void SdlRenderer::DrawText(const engine::Text& text, const engine::UiDrawItem& item) {
    if (text.GetText().empty()) return;
    const std::optional<engine::LabelScale> scale = engine::LabelScaleFor(text, item);
    if (!scale) return;
    const SdlText::Rendered* rendered = _text.Render(text, *scale, _aheadWalk);
    if (rendered == nullptr) return;
    const engine::LabelPlacement place =
        engine::PlaceLabel(text, item, *scale, rendered->width, rendered->height);
    SDL_Texture* texture = rendered->texture.get();
    if (place.shadow) {
        const SDL_FRect shadow = ToFRect(place.shadowScreen);
        SDL_SetTextureColorMod(texture, 0, 0, 0);
        SDL_SetTextureAlphaMod(texture, Byte(place.shadowAlpha));
        _draw.Plain(texture, nullptr, shadow);
    }
    const SDL_FRect dst = ToFRect(place.screen);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, Byte(item.groups.alpha));
    _draw.Plain(texture, nullptr, dst);
}

}  // namespace lumora::desktop
