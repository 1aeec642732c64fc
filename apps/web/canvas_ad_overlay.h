// The test ads on the page's canvas: platform::AdPainter's look drawn through the page's
// CanvasCalls, after the game's frame, in canvas pixels over the whole canvas.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "canvas_renderer.h"
#include "platform/ad_painter.h"
#include "platform/ad_screen.h"

namespace lumora::web {

class CanvasAdOverlay : private platform::AdPainter {
  public:
    explicit CanvasAdOverlay(CanvasCalls& calls) : _calls(calls) {}
    // Nothing is asked of the page when nothing is up.
    void Draw(const std::vector<platform::AdScreen::Placed>& placed);

  private:
    void Fill(const engine::Rect& where, engine::Color colour) override;
    void Picture(const engine::Sprite& sprite, const engine::Rect& where) override;
    void Label(const std::string& text, const engine::Rect& where, engine::Color colour,
               Align align) override;

    CanvasCalls& _calls;
    std::unordered_map<std::string, int> _pictures;
};

}  // namespace lumora::web
