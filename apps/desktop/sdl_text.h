// The desktop backend's labels: fonts opened with SDL_ttf at each pixel size, the engine's text
// layout measured with them, and each laid-out block rasterised once into a texture kept in a
// bounded cache (a score that changes every frame must not grow it).
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

#include "desktop/sdl_handles.h"
#include "engine/text_layout.h"

namespace lumora::desktop {

class SdlTextures;

class SdlText {
  public:
    // Texts kept rendered at most; the least recently drawn goes first.
    static constexpr std::size_t kCacheLimit = 256;
    // Fonts kept open at most; window resizes bring new sizes.
    static constexpr std::size_t kFontLimit = 24;

    // `fontFile` is the TrueType font of every label; `textures` keeps the copies made of
    // label textures, and must outlive this.
    SdlText(SDL_Renderer* renderer, std::string fontFile, SdlTextures& textures);
    SdlText(const SdlText&) = delete;
    SdlText& operator=(const SdlText&) = delete;

    struct Rendered {
        TexturePtr texture;
        int width = 0;
        int height = 0;
        std::uint64_t lastUsed = 0;
    };

    void BeginFrame() { ++_frame; }
    // `text` laid out and rasterised at `scale`, from the cache when it was drawn so before;
    // null when the font cannot be opened or SDL cannot make the texture. `ahead` (a label
    // rasterised before it is shown): null too when the cache is three quarters full, so that
    // labels made ahead never push out one in use.
    const Rendered* Render(const engine::Text& text, const engine::LabelScale& scale,
                           bool ahead = false);
    std::size_t Cached() const { return _texts.size(); }
    // Label textures made so far: a new one may reuse a freed one's address.
    std::uint64_t Made() const { return _made; }

  private:
    // Null after the font file failed to open once (logged once).
    TTF_Font* FontFor(int pixels);

    SDL_Renderer* _renderer;
    std::string _fontFile;
    SdlTextures& _textures;
    bool _fontFailed = false;
    std::uint64_t _frame = 0;
    std::uint64_t _made = 0;
    std::map<int, FontPtr> _fonts;  // by pixel size
    std::unordered_map<std::string, Rendered> _texts;
    std::string _key;  // reused for every lookup
};

}  // namespace lumora::desktop
