/*
 * Turns labels into textures and keeps them for reuse. Render looks a label up by a key of its
 * text and style; on a miss it takes a font from FontFor, lays the text out, paints the pieces
 * onto one surface and uploads that. The frame counter stamps entries as they are used, which
 * decides what is evicted when the cache is full.
 */
#include "desktop/sdl_text.h"

#include <algorithm>
#include <cstdlib>

#include "desktop/sdl_drawing.h"
#include "desktop/sdl_textures.h"
#include "engine/log.h"

namespace lumora::desktop {

using engine::Log;
using engine::Str;

SdlText::SdlText(SDL_Renderer* renderer, std::string fontFile, SdlTextures& textures)
    : _renderer(renderer), _fontFile(std::move(fontFile)), _textures(textures) {}

TTF_Font* SdlText::FontFor(int pixels) {
    auto it = _fonts.find(pixels);
    // Looked up before the failure flag, so sizes already open go on working after another size
    // has failed to open.
    if (it != _fonts.end()) return it->second.get();
    if (_fontFailed) return nullptr;
    FontPtr font{TTF_OpenFont(_fontFile.c_str(), pixels)};
    if (!font) {
        Log::Error(Str("Renderer: cannot open the font ", _fontFile, " (", TTF_GetError(),
                       "); labels are not drawn"));
        _fontFailed = true;
        return nullptr;
    }
    // The sizes furthest from this one go first.
    if (_fonts.size() >= kFontLimit) {
        // With 12, 30 and 48 open and 28 wanted, the distances are 16, 2 and 20, so 48 is closed.
        // A pointer handed out for that size is dead afterwards, so callers must not keep one
        // across calls.
        auto furthest = std::max_element(_fonts.begin(), _fonts.end(), [&](auto& a, auto& b) {
            return std::abs(a.first - pixels) < std::abs(b.first - pixels);
        });
        _fonts.erase(furthest);
    }
    return _fonts.emplace(pixels, std::move(font)).first->second.get();
}

const SdlText::Rendered* SdlText::Render(const engine::Text& text,
                                         const engine::LabelScale& scale, bool ahead) {
    // The key: the markup as typed, the label's own colour, size, wrap width and alignment.
    struct Extra {
        // These bytes go into the key as they are, so the struct must have no padding: four single
        // bytes, then the ints. Padding would hold arbitrary values and make equal labels miss the
        // cache.
        Uint8 r, g, b, a;
        int pixels;
        int wrapWidth;
        int align;
    };
    const SDL_Color base = ToSdl(text.GetColor());
    const Extra extra{base.r,
                      base.g,
                      base.b,
                      base.a,
                      scale.pixels,
                      scale.wrapWidth,
                      static_cast<int>(text.GetHorizontalAlign())};
    _key.assign(text.GetText());
    _key.append(reinterpret_cast<const char*>(&extra), sizeof extra);
    if (auto it = _texts.find(_key); it != _texts.end()) {
        // Stamped for labels requested ahead too, which keeps them from being the oldest.
        it->second.lastUsed = _frame;
        return &it->second;
    }

    // The bound is 256 / 4 * 3 = 192 entries. It is tested after the lookup, so a cached label is
    // still returned above it, and before FontFor, so no font is opened in vain.
    if (ahead && _texts.size() >= kCacheLimit / 4 * 3) return nullptr;
    TTF_Font* font = FontFor(scale.pixels);
    if (font == nullptr) return nullptr;
    // Measured with the same font that draws the pieces below, so that their positions fit the
    // rendered widths.
    const engine::TextBlock block =
        engine::LayoutText(text.Runs(), scale.pixels, scale.wrapWidth, TTF_FontLineSkip(font),
                           text.GetHorizontalAlign(), [font](const std::string& s, int) {
                               int w = 0;
                               int h = 0;
                               TTF_SizeUTF8(font, s.c_str(), &w, &h);
                               return w;
                           });

    SurfacePtr canvas{
        SDL_CreateRGBSurfaceWithFormat(0, block.width, block.height, 32, SDL_PIXELFORMAT_ARGB8888)};
    if (!canvas) return nullptr;
    SDL_FillRect(canvas.get(), nullptr, 0);
    for (const engine::TextLine& line : block.lines) {
        for (const engine::TextPiece& piece : line.pieces) {
            SurfacePtr glyphs{TTF_RenderUTF8_Blended(font, piece.text.c_str(), ToSdl(piece.color))};
            // A piece that cannot be rendered is left out and the rest of the label is still
            // drawn.
            if (!glyphs) continue;
            // Copied, not blended: pieces sit side by side on a clear surface.
            SDL_SetSurfaceBlendMode(glyphs.get(), SDL_BLENDMODE_NONE);
            SDL_Rect at{line.x + piece.x, line.y, glyphs->w, glyphs->h};
            SDL_BlitSurface(glyphs.get(), nullptr, canvas.get(), &at);
        }
    }
    TexturePtr texture = ToTexture(_renderer, std::move(canvas));
    if (!texture) return nullptr;
    ++_made;

    // Room is made only once the new texture exists, so a failure above evicts nothing.
    if (_texts.size() >= kCacheLimit) {
        auto oldest = std::min_element(_texts.begin(), _texts.end(), [](auto& a, auto& b) {
            return a.second.lastUsed < b.second.lastUsed;
        });
        // Its address may come back for another label: nothing made from it may stay.
        _textures.ForgetCopiesOf(oldest->second.texture.get());
        _texts.erase(oldest);
    }
    auto [it, inserted] = _texts.insert_or_assign(
        _key, Rendered{std::move(texture), block.width, block.height, _frame});
    // The pointer stays good while other labels are added, since an unordered_map does not move
    // its elements, but ends when this entry is evicted.
    return &it->second;
}

}  // namespace lumora::desktop
