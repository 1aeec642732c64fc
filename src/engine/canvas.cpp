/*
 * Derives one scale factor from the screen and reference sizes and converts points, rectangles and
 * the canvas size with it. Nothing is cached: each conversion reads the engine's current screen
 * size, so a resize counts from the next call. Enabling and disabling add the canvas to the UI
 * system and take it out again.
 */
#include "engine/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"

namespace engine {

Rect UiPlacement::CanvasRect() const {
    const float x0 = origin.x + scale.x * local.x;
    const float x1 = origin.x + scale.x * (local.x + local.width);
    const float y0 = origin.y + scale.y * local.y;
    const float y1 = origin.y + scale.y * (local.y + local.height);
    // A negative scale swaps the edges: origin 10, scale -2, x 1 and width 3 give x0 = 8 and x1 =
    // 2, hence x 2 and width 6.
    return {std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)};
}

Canvas::Canvas(Vector2 referenceResolution, float matchWidthOrHeight) {
    SetReferenceResolution(referenceResolution);
    SetMatchWidthOrHeight(matchWidthOrHeight);
}

void Canvas::SetReferenceResolution(Vector2 r) {
    // A zero reference would make the scale factor infinite.
    _reference = {std::max(1.0f, r.x), std::max(1.0f, r.y)};
}

float Canvas::ScaleFactor() const {
    const Engine& e = GetEngine();
    const float logWidth = std::log2(static_cast<float>(e.ScreenWidth()) / _reference.x);
    const float logHeight = std::log2(static_cast<float>(e.ScreenHeight()) / _reference.y);
    // With reference 1080x1920, screen 2160x1920 and match 0.5, the logs are 1 and 0, giving
    // 2^0.5, about 1.41.
    return std::exp2(logWidth + (logHeight - logWidth) * _match);
}

Vector2 Canvas::Size() const {
    const Engine& e = GetEngine();
    const float k = ScaleFactor();
    return {static_cast<float>(e.ScreenWidth()) / k, static_cast<float>(e.ScreenHeight()) / k};
}

UiPlacement Canvas::Placement() const {
    const Vector2 size = Size();
    return {{0, 0, size.x, size.y}, {0, 0}, {1, 1}};
}

Rect Canvas::ToScreen(Rect r) const {
    const float k = ScaleFactor();
    const float screenHeight = static_cast<float>(GetEngine().ScreenHeight());
    // Flipping y makes the rectangle's upper edge, y + height, the screen y.
    return {r.x * k, screenHeight - (r.y + r.height) * k, r.width * k, r.height * k};
}

Vector2 Canvas::ToScreen(Vector2 p) const {
    const float k = ScaleFactor();
    return {p.x * k, static_cast<float>(GetEngine().ScreenHeight()) - p.y * k};
}

Vector2 Canvas::ScreenToCanvas(Vector2 s) const {
    const float k = ScaleFactor();
    return {s.x / k, (static_cast<float>(GetEngine().ScreenHeight()) - s.y) / k};
}

void Canvas::OnEnable() {
    GetEngine().Ui().AddCanvas(*this);
}

void Canvas::OnDisable() {
    GetEngine().Ui().RemoveCanvas(*this);
}

}  // namespace engine
