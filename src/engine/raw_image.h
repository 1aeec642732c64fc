// A UI picture drawn straight from a texture, with a chosen part of it (the uv rectangle),
// for pictures that are not cut into sprites (a photo, a render target, a scrolling pattern).
// The engine only carries the texture; the backend samples it.
#pragma once

#include <memory>

#include "engine/canvas.h"
#include "engine/math.h"
#include "engine/resources.h"

namespace engine {

class RawImage : public Graphic {
  public:
    RawImage() : Graphic(true) {}
    explicit RawImage(std::shared_ptr<const Sprite> texture)
        : Graphic(true), _texture(std::move(texture)) {}

    const std::shared_ptr<const Sprite>& Texture() const { return _texture; }
    void SetTexture(std::shared_ptr<const Sprite> texture) { _texture = std::move(texture); }
    // The part of the texture drawn, in texture fractions (0..1, y up); beyond 1 it repeats.
    Rect UvRect() const { return _uvRect; }
    void SetUvRect(Rect uv) { _uvRect = uv; }

  private:
    std::shared_ptr<const Sprite> _texture;
    Rect _uvRect{0, 0, 1, 1};
};

}  // namespace engine
