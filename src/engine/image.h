// A UI picture: a sprite tinted by a colour, optionally filled only partly (a time bar).
// With no sprite it draws a plain rectangle of its colour.
#pragma once

#include <memory>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/resources.h"

namespace engine {

class Image : public Component {
public:
    enum class FillMethod { None, Horizontal, Vertical, Radial360 };

    const std::shared_ptr<const Sprite>& GetSprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<const Sprite> sprite) { _sprite = std::move(sprite); }
    Color GetColor() const { return _color; }
    void SetColor(Color c) { _color = c; }
    // 1 draws the whole picture; 0 nothing. Only used when the fill method is not None.
    float FillAmount() const { return _fillAmount; }
    void SetFillAmount(float f) { _fillAmount = f < 0 ? 0 : (f > 1 ? 1 : f); }
    FillMethod GetFillMethod() const { return _fillMethod; }
    void SetFillMethod(FillMethod m) { _fillMethod = m; }
    // Whether the element catches the pointer (counts as "over UI").
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool v) { _raycastTarget = v; }

private:
    std::shared_ptr<const Sprite> _sprite;
    Color _color;
    float _fillAmount = 1;
    FillMethod _fillMethod = FillMethod::None;
    bool _raycastTarget = true;
};

}  // namespace engine
