/*
 * Moves, tilts, shades and ends objects from the engine's enable, update and disable calls. Timed
 * components set their deadline or countdown on enable and test it each frame, so enabling again
 * restarts the time. Ending goes through Despawn or straight to the engine.
 */
#include "screens/ui_components.h"

#include "engine/button.h"
#include "engine/engine.h"
#include "engine/image.h"
#include "engine/log.h"
#include "engine/raw_image.h"
#include "engine/scene_object.h"
#include "engine/tween.h"
#include "engine/ui_system.h"

namespace lumora {

void Despawn(engine::SceneObject& object) {
    // A second request for the same object is dropped, so it is logged and destroyed once.
    if (object.IsBeingDestroyed()) return;
    engine::Log::Info("Despawn: " + object.Name() + " is not from a pool; destroyed");
    object.GetEngine().Destroy(object);
}

void BackgroundMoving::OnCreate() {
    if (image) {
        const engine::Rect uv = image->UvRect();
        offset = {uv.x, uv.y};
    }
}

void BackgroundMoving::OnUpdate() {
    offset = offset + speed * GetEngine().Time().DeltaTime();
    if (!image) return;
    engine::Rect uv = image->UvRect();
    uv.x = offset.x;
    uv.y = offset.y;
    image->SetUvRect(uv);
}

void RotateOnEnable::OnEnable() {
    engine::Transform& t = GetTransform();
    t.SetLocalEulerAngles({0, 0, _startAngle});
    GetEngine().Tweens().Rotate(t, {0, 0, 0}, _duration).SetDelay(_delay);
}

void AutoDestroy::OnEnable() {
    _temp_del = GetEngine().Time().Time() + DelTime;
    isDestroy = false;
}

void AutoDestroy::OnUpdate() {
    if (isDestroy || GetEngine().Time().Time() <= _temp_del) return;
    // Set before Despawn, so an OnDisable that follows finds the work done and returns.
    isDestroy = true;
    Despawn(Object());
}

void AutoDestroy::OnDisable() {
    if (isDestroy) return;
    isDestroy = true;
    Despawn(Object());
}

void AutoVisible::OnCreate() {
    to = timeOut;
}

void AutoVisible::OnEnable() {
    to = timeOut;
}

void AutoVisible::OnUpdate() {
    // The frame that uses up the time still returns here; the object ends on the next one.
    if (to > 0) {
        to -= GetEngine().Time().DeltaTime();
        return;
    }
    Disable();
    to = timeOut;
}

void AutoVisible::Disable() {
    if (isAutoDestroy)
        GetEngine().Destroy(Object());
    else
        Object().SetActive(false);
}

void AutoInvisible::Disable() {
    Object().SetActive(false);
}

void BaseObject::Disable() {
    Object().SetActive(false);
}

void BaseObject::Destroy() {
    GetEngine().Destroy(Object());
}

void BaseObject::OnDisable() {
    Despawn(Object());
}

void PressedLook::OnStart() {
    _button = Object().GetComponent<engine::Button>();
    _image = Object().GetComponent<engine::Image>();
}

void PressedLook::OnUpdate() {
    Show(_button && _button->IsInteractable() && GetEngine().Ui().PressedButton() == _button.Get());
}

void PressedLook::OnDisable() {
    Show(false);
}

void PressedLook::Show(bool pressed) {
    // Skipping repeats also protects `_rest`: saving it again during a press would store the
    // shaded colour, and 0.7 would become 0.49.
    if (pressed == _pressed || !_image) return;
    _pressed = pressed;
    if (pressed) {
        _rest = _image->GetColor();
        _image->SetColor({_rest.r * kShade, _rest.g * kShade, _rest.b * kShade, _rest.a});
    } else {
        _image->SetColor(_rest);
    }
}

}  // namespace lumora
