#include "screens/idle_bob.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/rect_transform.h"
#include "engine/scene_object.h"
#include "engine/tween.h"

namespace lumora {
namespace {

constexpr float kTwoPi = 6.2831853f;

}  // namespace

float IdleBob::OffsetAt(float t) const {
    return height * std::sin(kTwoPi * (t / period + phase));
}

float IdleBob::ScaleAt(float t) const {
    // A quarter cycle behind the rise, so the element is widest as it settles.
    return 1 + breathe * std::sin(kTwoPi * (t / period + phase - 0.25f));
}

void IdleBob::Apply(float t) {
    _t = t;
    engine::RectTransform* rect = Object().GetComponent<engine::RectTransform>();
    if (rect == nullptr) return;
    rect->SetAnchoredPosition({_rest.x, _rest.y + OffsetAt(t)});
    const float k = ScaleAt(t);
    GetTransform().SetLocalScale({_restScale.x * k, _restScale.y * k, _restScale.z});
}

void IdleBob::OnEnable() {
    engine::RectTransform* rect = Object().GetComponent<engine::RectTransform>();
    if (rect == nullptr || period <= 0) return;
    if (!_resting) {
        _rest = rect->AnchoredPosition();
        _restScale = GetTransform().LocalScale();
        _resting = true;
    }
    Apply(0);
    // One endless linear clock through the cycle; the shape of the motion is the sine above.
    GetEngine()
        .Tweens()
        .Float(
            this, Life(), [this] { return _t; }, [this](float t) { Apply(t); }, period, period)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Restart);
}

void IdleBob::OnDisable() {
    GetEngine().Tweens().KillTweens(this);
    if (!_resting) return;
    if (engine::RectTransform* rect = Object().GetComponent<engine::RectTransform>())
        rect->SetAnchoredPosition(_rest);
    GetTransform().SetLocalScale(_restScale);
    _t = 0;
}

}  // namespace lumora
