// The layout of a UI element: a rectangle placed relative to its parent's rectangle.
// The anchors are fractions of the parent rectangle (min = max pins a point, min != max
// stretches); the pivot is the fraction of this rectangle that sits at the anchored position,
// measured from the anchor reference point in canvas units (y up). Sizes grow the rectangle
// beyond the anchor span by sizeDelta.
#pragma once

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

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

private:
    Vector2 _anchorMin{0.5f, 0.5f};
    Vector2 _anchorMax{0.5f, 0.5f};
    Vector2 _pivot{0.5f, 0.5f};
    Vector2 _anchoredPosition;
    Vector2 _sizeDelta{100, 100};
};

}  // namespace engine
