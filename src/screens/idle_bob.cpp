#include "screens/idle_bob.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/rect_transform.h"
#include "engine/scene_object.h"
#include "engine/tween.h"

namespace lumora {
namespace {

constexpr float kPi = 3.14159265f;

}  // namespace

float IdleBob::OffsetAt(float t) const {
    if (period <= 0 || hop <= 0) return 0;
    const float cycle = t / period + phase;
    const float into = (cycle - std::floor(cycle)) * period;
    if (into >= std::min(hop, period)) return 0;
    // One arch: up quickly, a moment at the top, down again.
    return height * std::sin(kPi * into / hop);
}

float IdleBob::PixelsPerUnit() const {
    const engine::Canvas* canvas = engine::RectTransform::CanvasOf(Object());
    const engine::SceneObject* parent = Object().Parent();
    if (canvas == nullptr || parent == nullptr) return 0;
    return std::fabs(engine::RectTransform::PlacementOf(*parent).scale.y) * canvas->ScaleFactor();
}

void IdleBob::Apply(float t) {
    _t = t;
    engine::RectTransform* rect = Object().GetComponent<engine::RectTransform>();
    if (rect == nullptr) return;
    // The rise goes in whole screen pixels. The element and its children sit at different
    // fractions of a pixel, so a rise in fractions would move each of them a pixel on a frame
    // of its own: twice the frames drawn for the same hop, each showing half a step.
    float rise = OffsetAt(t);
    if (const float perUnit = PixelsPerUnit(); perUnit > 0)
        rise = std::round(rise * perUnit) / perUnit;
    rect->SetAnchoredPosition({_rest.x, _rest.y + rise});
}

void IdleBob::OnEnable() {
    engine::RectTransform* rect = Object().GetComponent<engine::RectTransform>();
    if (rect == nullptr || period <= 0) return;
    if (!_resting) {
        _rest = rect->AnchoredPosition();
        _resting = true;
    }
    Apply(0);
    // One endless linear clock through the period; the shape of the motion is OffsetAt's.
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
    _t = 0;
}

}  // namespace lumora
