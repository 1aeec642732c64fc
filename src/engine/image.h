// A UI picture: a sprite tinted by a colour, optionally filled only partly (a time bar).
// With no sprite it draws a plain rectangle of its colour. The backend draws it over the
// rectangle the UI system hands it; the fill does not change what the pointer hits.
#pragma once

#include <memory>

#include "engine/canvas.h"
#include "engine/math.h"
#include "engine/resources.h"

namespace engine {

class Image : public Graphic {
  public:
    enum class FillMethod { None, Horizontal, Vertical, Radial360 };

    Image() : Graphic(true) {}
    explicit Image(std::shared_ptr<const Sprite> sprite)
        : Graphic(true), _sprite(std::move(sprite)) {}

    const std::shared_ptr<const Sprite>& GetSprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<const Sprite> sprite) { _sprite = std::move(sprite); }
    // 1 draws the whole picture; 0 nothing. Only used when the fill method is not None.
    // Horizontal fills from the left, Vertical from the bottom, Radial360 clockwise from the top.
    float FillAmount() const { return _fillAmount; }
    void SetFillAmount(float f) { _fillAmount = f < 0 ? 0 : (f > 1 ? 1 : f); }
    FillMethod GetFillMethod() const { return _fillMethod; }
    void SetFillMethod(FillMethod m) { _fillMethod = m; }

  private:
    std::shared_ptr<const Sprite> _sprite;
    float _fillAmount = 1;
    FillMethod _fillMethod = FillMethod::None;
};

}  // namespace engine
