// Draws the engine's scene onto the page's 2D canvas: the world through the main camera
// (sprites, particle bursts and lines in draw-list order), then every UI canvas on top. What to
// draw and where comes from the engine's geometry and text layout; the page's script only turns
// each call below into canvas operations (drawImage, a clipped triangle, fillText into a cached
// block). Pictures are named by their source URL once and drawn by number after that.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/draw_list.h"
#include "engine/geometry.h"
#include "engine/math.h"
#include "engine/ui_draw_dispatch.h"
#include "engine/view_fit.h"

namespace engine {
class Engine;
class Image;
class RawImage;
class Text;
struct UiDrawItem;
struct WorldDrawItem;
}  // namespace engine

namespace lumora::web {

// The view in canvas pixels, laid out as on the desktop (engine/view_fit.h).
using engine::FitView;
using engine::ViewRect;

// The page's side of drawing. Rectangles are in view pixels (the page offsets them by the
// view's corner and clips to it); `source` rectangles are picture fractions, y down.
class CanvasCalls {
  public:
    virtual ~CanvasCalls() = default;
    virtual void Begin(const ViewRect& view, int canvasWidth, int canvasHeight) = 0;
    virtual int Picture(const std::string& url) = 0;
    // `flags`: 1 flip x, 2 flip y, 4 add light instead of blending over.
    virtual void Draw(int picture, const engine::Rect& source, const engine::Rect& screen,
                      engine::Color tint, float angleRadians, int flags) = 0;
    virtual void Fill(const engine::Rect& screen, engine::Color color) = 0;
    // Triangles, textured by `picture` (or plain when it is -1).
    virtual void Mesh(int picture, const engine::Mesh& mesh, bool add) = 0;
    virtual int Measure(const std::string& text, int pixels) = 0;
    // A laid-out block of text for `id`, as JSON lines of coloured pieces.
    virtual void TextBlock(int id, const std::string& blockJson) = 0;
    virtual void DrawText(int id, const engine::Rect& screen, float alpha,
                          const engine::Rect* shadow, float shadowAlpha) = 0;
    virtual void FreeText(int id) = 0;
    // What follows, to the next Begin, is in canvas pixels over the whole canvas, bars
    // included, unclipped: the test ads on top of the game.
    virtual void Overlay() = 0;
    // One line of `text` filling `screen`'s height, shrunk to fit its width; centred or from
    // its left edge.
    virtual void Label(const std::string& text, const engine::Rect& screen, engine::Color color,
                       bool centre) = 0;
};

class CanvasRenderer {
  public:
    static constexpr std::size_t kTextCacheLimit = 256;

    explicit CanvasRenderer(CanvasCalls& calls) : _calls(calls) {}
    void Draw(engine::Engine& engine, const ViewRect& view, int canvasWidth, int canvasHeight);
    engine::DrawList& WorldList() { return _world; }

  private:
    int PictureFor(const std::string& source);
    void DrawWorld(engine::Engine& engine, const ViewRect& view);
    void DrawSprite(const engine::WorldDrawItem& item, float pixelsPerUnit, engine::Engine& engine,
                    const ViewRect& view);
    void DrawUi(engine::Engine& engine);
    template <class Renderer>
    friend void engine::DispatchUiDrawItem(Renderer& renderer, const engine::UiDrawItem& item);
    void DrawImage(const engine::Image& image, const engine::UiDrawItem& item);
    void DrawRawImage(const engine::RawImage& image, const engine::UiDrawItem& item);
    void DrawText(const engine::Text& text, const engine::UiDrawItem& item);

    struct CachedText {
        int id = 0;
        int width = 1;
        int height = 1;
        std::uint64_t lastUsed = 0;
    };

    CanvasCalls& _calls;
    engine::DrawList _world;
    std::unordered_map<std::string, int> _pictures;
    std::unordered_map<std::string, CachedText> _texts;
    int _nextText = 1;
    std::uint64_t _frame = 0;
    std::string _key;
    std::vector<engine::Vector2> _points;
    engine::LineLayers _layers;
    engine::Mesh _fan;
    std::vector<engine::UvTile> _tiles;
};

}  // namespace lumora::web
