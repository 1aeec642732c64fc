// A gentle idle motion for a UI element at rest: once every `period` seconds it hops up by
// `height` and lands again over `hop` seconds, then waits. Neighbours given different `phase`s
// hop in turn, as the home page's characters do. Switching it off puts the element back where
// it was.
//
// The motion is short and rare on purpose: every whole-pixel step of it is a frame the window
// must draw, and a still page draws none. It rises in whole screen pixels, so an element and
// everything on it step together, one frame a pixel.
#pragma once

#include "engine/component.h"
#include "engine/math.h"

namespace lumora {

class IdleBob : public engine::Component {
  public:
    float height = 10;
    float hop = 0.6f;
    float period = 7;
    // Where in its period the element starts, from 0 to 1.
    float phase = 0;

    // The element's rise above its rest `t` seconds into the motion.
    [[nodiscard]] float OffsetAt(float t) const;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void Apply(float t);
    // Screen pixels per unit of the element's position; 0 outside a canvas.
    float PixelsPerUnit() const;

    engine::Vector2 _rest;
    bool _resting = false;
    float _t = 0;
};

}  // namespace lumora
