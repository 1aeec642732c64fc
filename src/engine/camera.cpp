#include "engine/camera.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_object.h"

namespace engine {

Camera::Camera(float orthographicSize, bool isMain)
    : _size(orthographicSize > 0 ? orthographicSize : 5), _isMain(isMain) {}

void Camera::SetOrthographicSize(float size) {
    if (!(size > 0)) {
        Log::Warning(Str("Camera: orthographic size ", size, " refused, keeping ", _size));
        return;
    }
    _size = size;
}

void Camera::SetMain(bool isMain) {
    _isMain = isMain;
    UpdateRegistration();
}

float Camera::Aspect() const {
    const Engine& e = GetEngine();
    return static_cast<float>(e.ScreenWidth()) / static_cast<float>(e.ScreenHeight());
}

Vector2 Camera::ScreenToWorldPoint(Vector2 screenPx) const {
    const Engine& e = GetEngine();
    const float halfW = static_cast<float>(e.ScreenWidth()) * 0.5f;
    const float halfH = static_cast<float>(e.ScreenHeight()) * 0.5f;
    const float unitsPerPixel = _size / halfH;
    const Vector3 centre = GetTransform().Position();
    return {centre.x + (screenPx.x - halfW) * unitsPerPixel,
            centre.y + (halfH - screenPx.y) * unitsPerPixel};
}

Vector2 Camera::WorldToScreenPoint(Vector3 world) const {
    const Engine& e = GetEngine();
    const float halfW = static_cast<float>(e.ScreenWidth()) * 0.5f;
    const float halfH = static_cast<float>(e.ScreenHeight()) * 0.5f;
    const float pixelsPerUnit = halfH / _size;
    const Vector3 centre = GetTransform().Position();
    return {halfW + (world.x - centre.x) * pixelsPerUnit,
            halfH - (world.y - centre.y) * pixelsPerUnit};
}

void Camera::OnEnable() {
    _live = true;
    UpdateRegistration();
}

// Also runs when the camera is destroyed, so the engine never keeps a dead main camera.
void Camera::OnDisable() {
    _live = false;
    UpdateRegistration();
}

// The engine keeps main cameras in the order they were enabled; the last one is the main camera,
// so switching a newer camera off hands the role back to the one it covered.
void Camera::UpdateRegistration() {
    const bool want = _isMain && _live;
    if (want == _registered) return;
    auto& list = GetEngine()._mainCameras;
    if (want)
        list.push_back(this);
    else
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    _registered = want;
}

}  // namespace engine
