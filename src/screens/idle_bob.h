// A gentle idle motion for a UI element at rest: it rises and sinks by `height` and breathes
// in and out by `breathe` of its size, once every `period` seconds, for as long as it is
// enabled. The home page's characters use it. Switching it off puts the element back where
// and as big as it was.
#pragma once

#include "engine/component.h"
#include "engine/math.h"

namespace lumora {

class IdleBob : public engine::Component {
  public:
    float height = 12;
    float breathe = 0.03f;
    float period = 2.4f;
    // Where in its cycle the element starts, from 0 to 1, so neighbours do not move as one.
    float phase = 0;

    // The element's offset and scale at `t` seconds into the motion.
    [[nodiscard]] float OffsetAt(float t) const;
    [[nodiscard]] float ScaleAt(float t) const;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void Apply(float t);

    engine::Vector2 _rest;
    engine::Vector3 _restScale{1, 1, 1};
    bool _resting = false;
    float _t = 0;
};

}  // namespace lumora
