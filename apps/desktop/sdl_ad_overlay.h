// Draws the test ads on top of the game: the banner strips and a full-screen interstitial or
// video, laid out by platform::AdScreen and painted as platform::AdPainter has them, in window
// pixels over the whole output (bars included). The app draws it after the game's frame and folds
// its signature into the frame's, so a countdown that ticks or a close button that appears redraws
// an idle window.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "desktop/sdl_handles.h"
#include "desktop/sdl_textures.h"
#include "platform/ad_painter.h"
#include "platform/ad_screen.h"

namespace lumora::desktop {

class SdlAdOverlay : private platform::AdPainter {
  public:
    // Labels kept rendered at most.
    static constexpr std::size_t kLabelLimit = 64;

    // `fontFile` is the TrueType font of every label. Goes before the SDL_Renderer.
    SdlAdOverlay(SDL_Renderer* renderer, std::string fontFile);
    SdlAdOverlay(const SdlAdOverlay&) = delete;
    SdlAdOverlay& operator=(const SdlAdOverlay&) = delete;

    void Draw(const std::vector<platform::AdScreen::Placed>& placed);
    // Equal for two layouts that draw the same pixels.
    static std::uint64_t Signature(const std::vector<platform::AdScreen::Placed>& placed);

  private:
    void Fill(const engine::Rect& where, engine::Color colour) override;
    void Picture(const engine::Sprite& sprite, const engine::Rect& where) override;
    void Label(const std::string& text, const engine::Rect& where, engine::Color colour,
               Align align) override;
    TTF_Font* Font(int pixels);

    SDL_Renderer* _renderer;
    std::string _fontFile;
    bool _fontFailed = false;
    SdlTextures _textures;
    std::map<int, FontPtr> _fonts;
    std::unordered_map<std::string, TexturePtr> _labels;
};

}  // namespace lumora::desktop
