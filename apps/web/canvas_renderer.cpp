/*
 * Draws one frame of the game by turning the engine's camera, world items and UI list into calls
 * on the page's CanvasCalls. Draw opens the frame, lays the backdrop, then the world, then the UI,
 * so later layers cover earlier ones. Pictures are known to the page by number, looked up once per
 * source; laid-out text is kept as numbered blocks that later frames draw again. Both caches
 * outlive a frame, and the frame counter ages the text blocks. Points, line layers, fans, tiles
 * and the text key are built in members shared between calls, so what they hold lasts only until
 * the next item.
 */
#include "canvas_renderer.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/camera.h"
#include "engine/canvas.h"
#include "engine/engine.h"
#include "engine/image.h"
#include "engine/line_renderer.h"
#include "engine/log.h"
#include "engine/particle_burst.h"
#include "engine/raw_image.h"
#include "engine/resources.h"
#include "engine/scene_object.h"
#include "engine/sprite_renderer.h"
#include "engine/text.h"
#include "engine/text_layout.h"
#include "engine/ui_system.h"

namespace lumora::web {
namespace {

using engine::Color;
using engine::Rect;
using engine::Vector2;

constexpr Rect kWhole{0, 0, 1, 1};

}  // namespace

// Gives -1 for an empty source, which callers take as "no picture". Otherwise the page is asked
// once and its answer kept, whatever it is, so a source is not asked for again.
int CanvasRenderer::PictureFor(const std::string& source) {
    if (source.empty()) return -1;
    auto it = _pictures.find(source);
    if (it != _pictures.end()) return it->second;
    const int id = _calls.Picture(source);
    _pictures.emplace(source, id);
    return id;
}

void CanvasRenderer::Draw(engine::Engine& engine, const ViewRect& view, int canvasWidth,
                          int canvasHeight) {
    // Must advance before anything is drawn: DrawText stamps blocks with this number, and DrawUi
    // drops those with the lowest stamp.
    ++_frame;
    _calls.Begin(view, canvasWidth, canvasHeight);
    if (auto backdrop = engine.GetResources().LoadSprite("ui/background"))
        _calls.Draw(PictureFor(backdrop->source), kWhole,
                    {0, 0, static_cast<float>(view.width), static_cast<float>(view.height)},
                    Color::White(), 0, 0);
    DrawWorld(engine, view);
    DrawUi(engine);
}

// --- World ---

void CanvasRenderer::DrawWorld(engine::Engine& engine, const ViewRect& view) {
    const engine::Camera* camera = engine.MainCamera();
    if (camera == nullptr) return;
    // Half the screen height spans OrthographicSize world units: 1920 pixels and a size of 5 give
    // 960 / 5 = 192 pixels per unit.
    const float pixelsPerUnit =
        static_cast<float>(engine.ScreenHeight()) * 0.5f / camera->OrthographicSize();
    // Looked up at the first particle item and reused for the rest of the frame; while it stays
    // -1, the next particle item tries again.
    int spark = -1;
    for (const engine::WorldDrawItem& item : _world.Collect(engine)) {
        switch (item.kind) {
            case engine::WorldDrawItem::Kind::Sprite:
                DrawSprite(item, pixelsPerUnit, engine, view);
                break;
            case engine::WorldDrawItem::Kind::Line: {
                const engine::LineRenderer& line = *item.line;
                engine::LineScreenPoints(line, *camera, _points);
                // One point makes no segment. The break leaves only the switch, so the items after
                // this line are still drawn.
                if (_points.size() < 2) break;
                // The floor of half a pixel keeps a thin line one pixel wide: 0.002 units at 192
                // pixels per unit would be a half width of 0.19.
                const float halfWidth = std::max(0.5f, line.Width() * pixelsPerUnit * 0.5f);
                engine::BuildLineLayers(_points, halfWidth, line.StartColor(), line.EndColor(),
                                        _layers);
                for (const engine::LineLayer& layer : _layers)
                    _calls.Mesh(-1, layer.mesh, layer.blend == engine::BlendMode::Add);
                break;
            }
            case engine::WorldDrawItem::Kind::Particles: {
                if (spark < 0) {
                    auto sprite = engine.GetResources().LoadSprite("ui/spark");
                    if (!sprite) break;
                    spark = PictureFor(sprite->source);
                }
                for (const engine::Particle& p : item.particles->Particles()) {
                    // Written as a negated test so that a NaN alpha is skipped as well as zero and
                    // below.
                    if (!(p.color.a > 0)) continue;
                    const Vector2 centre = camera->WorldToScreenPoint(p.position);
                    // The soft spark looks smaller than its box, so it is drawn a little larger.
                    const float d = std::max(2.0f, p.size * pixelsPerUnit * 1.6f);
                    _calls.Draw(spark, kWhole, {centre.x - d * 0.5f, centre.y - d * 0.5f, d, d},
                                p.color, 0, 0);
                }
                break;
            }
        }
    }
}

void CanvasRenderer::DrawSprite(const engine::WorldDrawItem& item, float pixelsPerUnit,
                                engine::Engine& engine, const ViewRect& view) {
    const engine::SpriteRenderer& renderer = *item.sprite;
    const Color color = renderer.GetColor();
    if (!(color.a > 0)) return;
    const Vector2 size = renderer.WorldSize() * pixelsPerUnit;
    if (size.x < 0.5f || size.y < 0.5f) return;
    const engine::Transform& transform = renderer.GetTransform();
    const Vector2 centre = engine.MainCamera()->WorldToScreenPoint(transform.Position());
    // Half the diagonal reaches every corner at any rotation, so the test below needs no angle. A
    // 60 × 80 picture has a reach of 50: centred at x = -49 it is still drawn, at -51 it is
    // skipped.
    const float reach = 0.5f * std::sqrt(size.x * size.x + size.y * size.y);
    if (centre.x + reach < 0 || centre.y + reach < 0 ||
        centre.x - reach > static_cast<float>(view.width) ||
        centre.y - reach > static_cast<float>(view.height))
        return;
    const int picture = PictureFor(renderer.GetSprite()->source);
    if (picture < 0) return;
    const Rect dst{centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y};
    const engine::Vector3 scale = transform.LossyScale();
    int flags = 0;
    // A horizontal flip and a negative x scale cancel out, so bit 1 is set only when exactly one
    // of them holds. Bit 2 mirrors vertically.
    if (renderer.FlipX() != (scale.x < 0)) flags |= 1;
    if (scale.y < 0) flags |= 2;
    // The world turns counter-clockwise with y up; the canvas turns clockwise with y down.
    const float angle = -transform.WorldRotationZ() * 3.14159265f / 180.0f;
    _calls.Draw(picture, kWhole, dst, color, angle, flags);
    // A highlighted item is drawn a second time in white over itself. It keeps the same rectangle,
    // angle and mirroring bits so that the two line up; bit 4 tells the page this is the flash.
    if (const float flash = engine::FlashOverlayAlpha(item.highlight, color.a); flash > 0)
        _calls.Draw(picture, kWhole, dst, {1, 1, 1, flash}, angle, flags | 4);
}

// --- UI ---

void CanvasRenderer::DrawUi(engine::Engine& engine) {
    for (const engine::UiDrawItem& item : engine.Ui().CollectDrawList())
        engine::DispatchUiDrawItem(*this, item);
    // Blocks not drawn for a while go, the least recently drawn first.
    while (_texts.size() > kTextCacheLimit) {
        auto oldest = std::min_element(_texts.begin(), _texts.end(), [](auto& a, auto& b) {
            return a.second.lastUsed < b.second.lastUsed;
        });
        // The page's block is released first, since its number is held only in the entry erased
        // next.
        _calls.FreeText(oldest->second.id);
        _texts.erase(oldest);
    }
}

namespace {

// A bar filled in part (the level's clock) shrinks by a fraction of a pixel a frame. Its ends go
// to whole pixels, as the desktop draws them, so the canvas changes only when an end crosses
// a pixel and a still level draws nothing between.
engine::Rect WholePixels(const engine::Rect& r) {
    // Rounds the two ends, not the width: x = 10.4 and width 20.3 end at 30.7, giving 10 to 31.
    // Rounding the width by itself would give 20 and end at 30.
    const float left = std::round(r.x);
    const float top = std::round(r.y);
    return {left, top, std::round(r.x + r.width) - left, std::round(r.y + r.height) - top};
}

}  // namespace

void CanvasRenderer::DrawImage(const engine::Image& image, const engine::UiDrawItem& item) {
    const Color color = image.GetColor();
    const float alpha = item.groups.alpha;
    if (!(color.a * alpha > 0)) return;
    const int picture = image.GetSprite() ? PictureFor(image.GetSprite()->source) : -1;
    const Color faded{color.r, color.g, color.b, color.a * alpha};
    // The colour goes in already faded, because a fan is drawn from its mesh alone, with no
    // separate colour in the call.
    const engine::ImageFill fill = engine::LayoutImageFill(
        image.GetFillMethod(), image.FillAmount(), item.screenRect, faded, _fan);
    using Shape = engine::ImageFill::Shape;
    switch (fill.shape) {
        case Shape::Nothing:
            return;
        case Shape::Fan:
            _calls.Mesh(picture, _fan, false);
            return;
        case Shape::Whole:
        case Shape::Part:
            // Without a picture the shape is a plain fill, and only a partly filled one is snapped
            // to whole pixels. A picture keeps its fractional place, and a part of it takes the
            // matching part of the source.
            if (picture < 0)
                _calls.Fill(fill.shape == Shape::Part ? WholePixels(fill.screen) : fill.screen,
                            faded);
            else
                _calls.Draw(picture, fill.shape == Shape::Part ? fill.source : kWhole, fill.screen,
                            faded, 0, 0);
            return;
    }
}

void CanvasRenderer::DrawRawImage(const engine::RawImage& image, const engine::UiDrawItem& item) {
    const Color color = image.GetColor();
    const float alpha = item.groups.alpha;
    if (!(color.a * alpha > 0)) return;
    const Color faded{color.r, color.g, color.b, color.a * alpha};
    const int picture = image.Texture() ? PictureFor(image.Texture()->source) : -1;
    if (picture < 0) {
        _calls.Fill(item.screenRect, faded);
        return;
    }
    // One image can become several draws, each pairing a part of the picture with its place on
    // screen.
    engine::LayoutUvTiles(item.screenRect, image.UvRect(), _tiles);
    for (const engine::UvTile& tile : _tiles)
        _calls.Draw(picture, tile.source, tile.screen, faded, 0, 0);
}

void CanvasRenderer::DrawText(const engine::Text& text, const engine::UiDrawItem& item) {
    if (text.GetText().empty()) return;
    const std::optional<engine::LabelScale> scale = engine::LabelScaleFor(text, item);
    if (!scale) return;
    // The key: the markup as typed, the label's own colour, size, wrap width and alignment.
    const Color base = text.GetColor();
    // The group's alpha is left out, being applied when the block is drawn, so a fading group
    // reuses one block. The label's own alpha is in the key, so a change there makes a new block.
    // The separator keeps the markup from running into the numbers.
    _key = engine::Str(text.GetText(), '\x1f', base.r, ',', base.g, ',', base.b, ',', base.a, ',',
                       scale->pixels, ',', scale->wrapWidth, ',',
                       static_cast<int>(text.GetHorizontalAlign()));
    auto it = _texts.find(_key);
    if (it == _texts.end()) {
        // At 40 pixels this is 46.8, so lines are 47 pixels apart.
        const int lineSkip = static_cast<int>(std::lround(scale->pixels * 1.17));
        // Widths come from the page itself, so that lines wrap by the font the canvas draws with.
        const engine::TextBlock block = engine::LayoutText(
            text.Runs(), scale->pixels, scale->wrapWidth, lineSkip, text.GetHorizontalAlign(),
            [this](const std::string& s, int pixels) { return _calls.Measure(s, pixels); });
        nlohmann::json lines = nlohmann::json::array();
        for (const engine::TextLine& line : block.lines) {
            for (const engine::TextPiece& piece : line.pieces) {
                // Clamping comes first, so a colour out of range cannot leave 0 to 255; 0.5
                // becomes 128. Alpha stays a fraction.
                const auto byte = [](float v) {
                    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
                };
                lines.push_back({piece.text, line.x + piece.x, line.y, byte(piece.color.r),
                                 byte(piece.color.g), byte(piece.color.b),
                                 std::clamp(piece.color.a, 0.0f, 1.0f)});
            }
        }
        const nlohmann::json spec = {{"w", block.width},
                                     {"h", block.height},
                                     {"px", scale->pixels},
                                     {"pieces", std::move(lines)}};
        const int id = _nextText++;
        // Text may hold broken UTF-8, on which dump would throw by default; the replace handler
        // puts a substitute character there instead.
        _calls.TextBlock(id, spec.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
        it = _texts.emplace(_key, CachedText{id, block.width, block.height, _frame}).first;
    }
    // Stamped on a cache hit too, or a label shown all the time would age and be dropped as the
    // oldest.
    it->second.lastUsed = _frame;
    // Placement is worked out anew each time from the stored size, so a label can move without
    // being laid out again. A null shadow rectangle means no shadow.
    const engine::LabelPlacement place =
        engine::PlaceLabel(text, item, *scale, it->second.width, it->second.height);
    _calls.DrawText(it->second.id, place.screen, item.groups.alpha,
                    place.shadow ? &place.shadowScreen : nullptr, place.shadowAlpha);
}

}  // namespace lumora::web
