// How the test ads look, the same on every front-end: the colours, which part of a creative is
// drawn over which, the "Test ad" mark, the buttons and the video's bar, over the rectangles
// AdScreen::Layout gives. A front-end supplies the three things it draws with (a filled
// rectangle, a picture, a line of text) and calls Paint after the game's frame, in the same
// pixels it laid the creatives out in.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/resources.h"
#include "platform/ad_screen.h"

namespace platform {

class AdPainter {
  public:
    enum class Align { Left, Centre };

    virtual ~AdPainter() = default;

    // Draws the creatives in the order given (AdScreen::Layout's drawing order).
    void Paint(const std::vector<AdScreen::Placed>& placed);

    // Where a picture of `pixelSize` goes in `where` keeping its shape, centred.
    static engine::Rect FitPicture(engine::Vector2 pixelSize, const engine::Rect& where);

  protected:
    // Called with rectangles of some size only; colours are straight (not premultiplied).
    virtual void Fill(const engine::Rect& where, engine::Color colour) = 0;
    // The whole picture stretched over `where`.
    virtual void Picture(const engine::Sprite& sprite, const engine::Rect& where) = 0;
    // `text` at the rect's height, shrunk to fit its width.
    virtual void Label(const std::string& text, const engine::Rect& where, engine::Color colour,
                       Align align) = 0;

  private:
    void Banner(const AdScreen::Placed& p);
    void FullScreen(const AdScreen::Placed& p);
    void Mark(const engine::Rect& where);
    // A filled box with `text` centred on it, `textShare` of its height high.
    void Button(const std::string& text, const engine::Rect& where, engine::Color fill,
                engine::Color ink, float textShare);
    void Box(const engine::Rect& where, engine::Color colour);
    void Text(const std::string& text, const engine::Rect& where, engine::Color colour,
              Align align);
    void Image(const std::shared_ptr<const engine::Sprite>& sprite, const engine::Rect& where,
               bool keepShape);
};

}  // namespace platform
