#include "canvas_ad_overlay.h"

namespace lumora::web {

void CanvasAdOverlay::Draw(const std::vector<platform::AdScreen::Placed>& placed) {
    if (placed.empty()) return;
    _calls.Overlay();
    Paint(placed);
}

void CanvasAdOverlay::Fill(const engine::Rect& where, engine::Color colour) {
    _calls.Fill(where, colour);
}

void CanvasAdOverlay::Picture(const engine::Sprite& sprite, const engine::Rect& where) {
    // A picture without a file (the lookup found none) is left out, as on the desktop.
    if (sprite.source.empty()) return;
    auto it = _pictures.find(sprite.source);
    if (it == _pictures.end())
        it = _pictures.emplace(sprite.source, _calls.Picture(sprite.source)).first;
    _calls.Draw(it->second, {0, 0, 1, 1}, where, {1, 1, 1, 1}, 0, 0);
}

void CanvasAdOverlay::Label(const std::string& text, const engine::Rect& where,
                            engine::Color colour, Align align) {
    _calls.Label(text, where, colour, align == Align::Centre);
}

}  // namespace lumora::web
