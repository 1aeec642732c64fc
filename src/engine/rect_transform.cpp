/*
 * Turns anchors, pivot and offsets into a placement by walking up the parents on every call, with
 * nothing cached. The walk ends at the nearest canvas, or at the root with an empty rectangle, and
 * each RectTransform on the way back down is laid out in the result above it. Screen rectangles
 * come from the same walk, followed by a flip to y down.
 */
#include "engine/rect_transform.h"

#include "engine/engine.h"
#include "engine/scene_object.h"

namespace engine {

UiPlacement RectTransform::Place(const RectTransform& child, const UiPlacement& parent) {
    const engine::Rect& p = parent.local;
    const Vector2 boxMin{p.x + p.width * child._anchorMin.x, p.y + p.height * child._anchorMin.y};
    const Vector2 boxMax{p.x + p.width * child._anchorMax.x, p.y + p.height * child._anchorMax.y};
    const Vector2 size = boxMax - boxMin + child._sizeDelta;
    const Vector2 reference{boxMin.x + (boxMax.x - boxMin.x) * child._pivot.x,
                            boxMin.y + (boxMax.y - boxMin.y) * child._pivot.y};
    const Vector2 pivotAt = reference + child._anchoredPosition;
    const Vector3 s = child.Object().GetTransform().LocalScale();

    // The local rectangle stays unscaled and relative to the pivot; scale multiplies down the
    // chain. In an unscaled 800x600 parent with its corner at its origin, the default fields give
    // origin (400, 300) and local (-50, -50, 100, 100).
    UiPlacement out;
    out.local = {-child._pivot.x * size.x, -child._pivot.y * size.y, size.x, size.y};
    out.origin = {parent.origin.x + parent.scale.x * pivotAt.x,
                  parent.origin.y + parent.scale.y * pivotAt.y};
    out.scale = {parent.scale.x * s.x, parent.scale.y * s.y};
    return out;
}

UiPlacement RectTransform::PlacementOf(const SceneObject& object) {
    // The canvas test comes first, so a RectTransform on the canvas object itself has no effect
    // here.
    if (const Canvas* canvas = object.GetComponent<Canvas>()) return canvas->Placement();
    const UiPlacement parent =
        object.Parent() != nullptr ? PlacementOf(*object.Parent()) : UiPlacement{};
    if (const RectTransform* rt = object.GetComponent<RectTransform>()) return Place(*rt, parent);
    return parent;
}

Canvas* RectTransform::CanvasOf(const SceneObject& object) {
    for (const SceneObject* o = &object; o != nullptr; o = o->Parent())
        if (Canvas* canvas = o->GetComponent<Canvas>()) return canvas;
    return nullptr;
}

engine::Rect RectTransform::ScreenRectOf(const SceneObject& object) {
    const engine::Rect r = PlacementOf(object).CanvasRect();
    if (const Canvas* canvas = CanvasOf(object)) return canvas->ToScreen(r);
    const float screenHeight = static_cast<float>(object.GetEngine().ScreenHeight());
    // With a screen 600 high, y 10 and height 20 give a top edge at 570.
    return {r.x, screenHeight - (r.y + r.height), r.width, r.height};
}

UiPlacement RectTransform::Placement() const {
    return PlacementOf(Object());
}

engine::Rect RectTransform::ScreenRect() const {
    return ScreenRectOf(Object());
}

Canvas* RectTransform::GetCanvas() const {
    return CanvasOf(Object());
}

}  // namespace engine
