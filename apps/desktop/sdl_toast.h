// A short notice the desktop front-end draws over the game for a moment ("Link copied"): a
// dark rounded strip with one line of text near the bottom of the view. It takes no input and
// changes nothing in the game, so the game goes on under it, as a phone's toast does.
#pragma once

#include <SDL.h>

#include <chrono>
#include <string>

#include "desktop/sdl_handles.h"
#include "desktop/view_layout.h"

namespace lumora::desktop {

class SdlToast {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kShown{2000};

    explicit SdlToast(std::string fontFile) : _fontFile(std::move(fontFile)) {}

    // Shows `text` from `now` for kShown, replacing a notice already shown.
    void Show(std::string text, Clock::time_point now = Clock::now());
    // Whether a notice is on screen at `now`.
    bool Visible(Clock::time_point now = Clock::now()) const;
    const std::string& Text() const { return _text; }
    // Draws the notice over `view` when it is visible; the caller presents.
    void Draw(SDL_Renderer* renderer, const ViewRect& view, Clock::time_point now = Clock::now());

  private:
    std::string _fontFile;
    std::string _text;
    Clock::time_point _until{};
    // The rendered text, made again when the text or the size changes.
    TexturePtr _label;
    std::string _labelText;
    int _labelPixels = 0;
    int _labelWidth = 0;
    int _labelHeight = 0;
};

}  // namespace lumora::desktop
