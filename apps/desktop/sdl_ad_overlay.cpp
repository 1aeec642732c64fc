/*
 * Paints test ads over the game's frame and hashes their layout so the app can tell whether a
 * redraw is needed. Draw resets the renderer's state and runs the inherited Paint, whose drawing
 * steps are Fill, Picture and Label. Fonts are cached by pixel size and labels as finished
 * textures, and each cache is emptied whole once it outgrows its limit.
 */
#include "desktop/sdl_ad_overlay.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"

namespace lumora::desktop {
namespace {

using platform::AdScreen;

SDL_Color ToSdl(engine::Color c) {
    const auto byte = [](float v) {
        // Clamped first, since a value outside 0..1 would not fit a byte: 0.5 becomes 128 and 1.2
        // becomes 255.
        return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

SDL_FRect ToSdl(const engine::Rect& r) {
    return {r.x, r.y, r.width, r.height};
}

std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}

std::uint64_t Whole(float v) {
    // Signed first, because converting a negative float straight to an unsigned type is undefined.
    // Rounding makes shifts that stay within the same whole pixel hash alike.
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(std::lround(v)));
}

}  // namespace

SdlAdOverlay::SdlAdOverlay(SDL_Renderer* renderer, std::string fontFile)
    : _renderer(renderer), _fontFile(std::move(fontFile)), _textures(renderer) {}

std::uint64_t SdlAdOverlay::Signature(const std::vector<AdScreen::Placed>& placed) {
    // No ads give 0, which leaves the frame's own signature unchanged when the app combines the
    // two.
    std::uint64_t h = placed.size();
    for (const AdScreen::Placed& p : placed) {
        h = Mix(h, static_cast<std::uint64_t>(p.id));
        for (const engine::Rect& r : {p.area, p.progress})
            for (float v : {r.x, r.y, r.width, r.height}) h = Mix(h, Whole(v));
        h = Mix(h, p.closeShown);
        h = Mix(h, p.finished);
        // The bar moves a pixel at a time at most.
        h = Mix(h, Whole(p.played * p.progress.width));
        h = Mix(h, std::hash<std::string>{}(p.statusText));
    }
    return h;
}

void SdlAdOverlay::Draw(const std::vector<AdScreen::Placed>& placed) {
    // The game's drawing may have left a viewport or clip behind; null restores the whole output,
    // so ads can cover the bars too.
    SDL_RenderSetViewport(_renderer, nullptr);
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    Paint(placed);
    if (_labels.size() > kLabelLimit) _labels.clear();
}

void SdlAdOverlay::Fill(const engine::Rect& where, engine::Color colour) {
    const SDL_Color c = ToSdl(colour);
    SDL_SetRenderDrawColor(_renderer, c.r, c.g, c.b, c.a);
    const SDL_FRect r = ToSdl(where);
    SDL_RenderFillRectF(_renderer, &r);
}

void SdlAdOverlay::Picture(const engine::Sprite& sprite, const engine::Rect& where) {
    SDL_Texture* texture = _textures.For(sprite);
    if (texture == nullptr) return;
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    const SDL_FRect dst = ToSdl(where);
    SDL_RenderCopyF(_renderer, texture, nullptr, &dst);
}

TTF_Font* SdlAdOverlay::Font(int pixels) {
    // One failure is final: without this, every label would try the file and warn again on each
    // draw.
    if (_fontFailed) return nullptr;
    auto it = _fonts.find(pixels);
    if (it != _fonts.end()) return it->second.get();
    FontPtr font{TTF_OpenFont(_fontFile.c_str(), pixels)};
    if (!font) {
        engine::Log::Warning("The test ads' labels have no font: " + std::string(TTF_GetError()));
        _fontFailed = true;
        return nullptr;
    }
    // Emptied before the new font goes in, so the pointer returned stays valid. Pointers from
    // earlier calls do not survive this, so callers must not keep them.
    if (_fonts.size() > 16) _fonts.clear();
    return _fonts.emplace(pixels, std::move(font)).first->second.get();
}

void SdlAdOverlay::Label(const std::string& text, const engine::Rect& where, engine::Color inColour,
                         Align align) {
    const SDL_Color colour = ToSdl(inColour);
    const int pixels = std::max(6, static_cast<int>(std::lround(where.height * 0.9f)));
    const std::string key = std::to_string(pixels) + "|" + std::to_string(colour.r) + "," +
                            std::to_string(colour.g) + "," + std::to_string(colour.b) + "|" + text;
    auto it = _labels.find(key);
    if (it == _labels.end()) {
        TTF_Font* font = Font(pixels);
        if (font == nullptr) return;
        SurfacePtr surface{TTF_RenderUTF8_Blended(font, text.c_str(), colour)};
        if (!surface) return;
        TexturePtr texture{SDL_CreateTextureFromSurface(_renderer, surface.get())};
        if (!texture) return;
        SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
        it = _labels.emplace(key, std::move(texture)).first;
    }
    int w = 0;
    int h = 0;
    SDL_QueryTexture(it->second.get(), nullptr, nullptr, &w, &h);
    if (w <= 0 || h <= 0) return;
    // Shrinks to fit but never enlarges, and lets the height exceed the box by up to 15%. A 200x40
    // text in a 100x36 box gets min(1, 0.5, 1.035) = 0.5, so it is drawn at 100x20, 8 pixels below
    // the top of the box.
    const float k = std::min({1.0f, where.width / w, where.height / h * 1.15f});
    const float dw = w * k;
    const float dh = h * k;
    const float x = align == Align::Centre ? where.x + (where.width - dw) / 2 : where.x;
    const SDL_FRect dst{x, where.y + (where.height - dh) / 2, dw, dh};
    SDL_RenderCopyF(_renderer, it->second.get(), nullptr, &dst);
}

}  // namespace lumora::desktop
