/*
 * Keeps one notice as a text and a deadline and paints it with SDL. Show only stores the two; Draw
 * asks Visible, renders the text through SDL_ttf when the cached label no longer matches, then
 * draws the strip and the label over it. The label outlives its notice, so the same text at the
 * same size is not rendered again.
 */
#include "desktop/sdl_toast.h"

#include <SDL_ttf.h>

#include <algorithm>

namespace lumora::desktop {

void SdlToast::Show(std::string text, Clock::time_point now) {
    _text = std::move(text);
    _until = now + kShown;
}

bool SdlToast::Visible(Clock::time_point now) const {
    return !_text.empty() && now < _until;
}

void SdlToast::Draw(SDL_Renderer* renderer, const ViewRect& view, Clock::time_point now) {
    if (!Visible(now)) return;
    // The font size follows the view: 1920 rows give 48, and 480 or fewer give the floor of 12.
    const int pixels = std::max(12, view.height / 40);
    if (!_label || _labelText != _text || _labelPixels != pixels) {
        // With the label gone, a failure below makes the next Draw try again.
        _label.reset();
        const FontPtr font(TTF_OpenFont(_fontFile.c_str(), pixels));
        if (!font) return;
        const SurfacePtr surface(
            TTF_RenderUTF8_Blended(font.get(), _text.c_str(), SDL_Color{255, 255, 255, 255}));
        if (!surface) return;
        _label.reset(SDL_CreateTextureFromSurface(renderer, surface.get()));
        _labelText = _text;
        _labelPixels = pixels;
        _labelWidth = surface->w;
        _labelHeight = surface->h;
        if (!_label) return;
    }
    const int padX = pixels;
    const int padY = pixels / 2;
    const int w = _labelWidth + 2 * padX;
    const int h = _labelHeight + 2 * padY;
    const SDL_Rect box{view.x + (view.width - w) / 2, view.y + view.height * 8 / 10 - h / 2, w, h};
    // The box is in output pixels with the view's offset added, so a viewport or clip left set
    // would shift or cut it.
    SDL_RenderSetViewport(renderer, nullptr);
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, 30, 30, 30, 220);
    // Rounded ends: the strip minus its corners, and the corners drawn as shorter rows.
    const int r = std::min(h / 2, pixels / 2);
    for (int y = 0; y < h; ++y) {
        const int fromEdge = std::min(y, h - 1 - y);
        int inset = 0;
        if (fromEdge < r) {
            // With r = 12, the top row (dy 12) is inset by 12 and row 6 (dy 6) by 2, since 10 * 10
            // + 6 * 6 = 136 is within 144.
            const int dy = r - fromEdge;
            while (inset < r && (r - inset) * (r - inset) + dy * dy > r * r) ++inset;
        }
        SDL_RenderDrawLine(renderer, box.x + inset, box.y + y, box.x + w - 1 - inset, box.y + y);
    }
    const SDL_Rect text{box.x + padX, box.y + padY, _labelWidth, _labelHeight};
    SDL_RenderCopy(renderer, _label.get(), nullptr, &text);
}

}  // namespace lumora::desktop
