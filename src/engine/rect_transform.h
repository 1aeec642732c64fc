// The layout of a UI element: a rectangle placed relative to its parent's rectangle.
// The anchors are fractions of the parent rectangle (min = max pins a point, min != max
// stretches); the pivot is the fraction of this rectangle that sits at the anchored position,
// measured from the anchor reference point in canvas units (y up). Sizes grow the rectangle
// beyond the anchor span by sizeDelta. The object's local scale scales the rectangle (and its
// children) about the pivot; rotation is left to the backend and ignored by hit tests.
// The parent rectangle is that of the nearest object above with a RectTransform or a Canvas;
// objects without either pass their parent's rectangle through unchanged.
#pragma once

#include "engine/canvas.h"
#include "engine/component.h"
#include "engine/math.h"

namespace engine {

class SceneObject;

class RectTransform : public Component {
  public:
    Vector2 AnchorMin() const { return _anchorMin; }
    Vector2 AnchorMax() const { return _anchorMax; }
    void SetAnchors(Vector2 min, Vector2 max) {
        _anchorMin = min;
        _anchorMax = max;
    }
    Vector2 Pivot() const { return _pivot; }
    void SetPivot(Vector2 pivot) { _pivot = pivot; }
    Vector2 AnchoredPosition() const { return _anchoredPosition; }
    void SetAnchoredPosition(Vector2 p) { _anchoredPosition = p; }
    Vector2 SizeDelta() const { return _sizeDelta; }
    void SetSizeDelta(Vector2 s) { _sizeDelta = s; }

    // The rectangle in the element's own units, relative to its pivot (unscaled).
    engine::Rect Rect() const { return Placement().local; }
    // The rectangle in canvas units: y up, origin at the canvas's bottom-left corner.
    engine::Rect CanvasRect() const { return Placement().CanvasRect(); }
    // The rectangle in screen pixels: (x, y) is the top-left corner, y down, like Input.
    engine::Rect ScreenRect() const;
    // The canvas this element belongs to, or nullptr outside any canvas.
    Canvas* GetCanvas() const;
    UiPlacement Placement() const;

    // Where `child` sits inside a parent placed at `parent`.
    static UiPlacement Place(const RectTransform& child, const UiPlacement& parent);
    // The placement of any object: a canvas covers the screen, an object with a RectTransform
    // is laid out in its parent, any other object takes its parent's placement. Outside a
    // canvas the parent rectangle is an empty one at the origin.
    static UiPlacement PlacementOf(const SceneObject& object);
    // The nearest canvas at or above the object, or nullptr.
    static Canvas* CanvasOf(const SceneObject& object);
    // The object's rectangle in screen pixels; outside a canvas a canvas unit is one pixel.
    static engine::Rect ScreenRectOf(const SceneObject& object);

  private:
    Vector2 _anchorMin{0.5f, 0.5f};
    Vector2 _anchorMax{0.5f, 0.5f};
    Vector2 _pivot{0.5f, 0.5f};
    Vector2 _anchoredPosition;
    Vector2 _sizeDelta{100, 100};
};

}  // namespace engine
