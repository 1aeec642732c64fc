#include "screens/ui_components.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/raw_image.h"
#include "engine/scene_object.h"
#include "engine/tween.h"

namespace lumora {

void Despawn(engine::SceneObject& object) {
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

}  // namespace lumora
