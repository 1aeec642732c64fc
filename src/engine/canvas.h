// The root of a UI tree and the base of everything drawn on one. A Canvas maps its own units
// (a reference resolution, y up, origin bottom-left) onto the screen by one scale factor; the UI
// system walks canvases in sort order to hit-test and to hand the backend its draw list. The
// engine only holds the UI: drawing it is the backend's job.
#pragma once

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

// Anything a canvas draws (Image, RawImage, Text): a tint and whether it catches the pointer.
// Its rectangle comes from the RectTransform on its object (or the nearest one above it).
class Graphic : public Component {
  public:
    Color GetColor() const { return _color; }
    void SetColor(Color c) { _color = c; }
    // Whether the element catches the pointer (counts as "over UI" and can press buttons).
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool v) { _raycastTarget = v; }

  protected:
    explicit Graphic(bool raycastTarget) : _raycastTarget(raycastTarget) {}

  private:
    Color _color;
    bool _raycastTarget;
};

// The placement of a UI node: its rectangle in its own units, and the map from those units to
// canvas units (canvas = origin + scale * local, axis by axis; UI rotation is not modelled).
struct UiPlacement {
    Rect local;
    Vector2 origin;
    Vector2 scale{1, 1};

    // The local rectangle in canvas units; a negative scale flips it but keeps width >= 0.
    Rect CanvasRect() const;
};

class Canvas : public Component {
  public:
    explicit Canvas(Vector2 referenceResolution = {1080, 1920}, float matchWidthOrHeight = 0.5f);

    Vector2 ReferenceResolution() const { return _reference; }
    void SetReferenceResolution(Vector2 r);
    // 0 keeps the reference width on screen, 1 the reference height; in between the scale
    // factor blends the two logarithmically, so 0.5 is their geometric mean.
    float MatchWidthOrHeight() const { return _match; }
    void SetMatchWidthOrHeight(float m) { _match = m < 0 ? 0 : (m > 1 ? 1 : m); }
    // Canvases draw in ascending sort order; a higher order is on top.
    int SortOrder() const { return _sortOrder; }
    void SetSortOrder(int order) { _sortOrder = order; }

    // Screen pixels per canvas unit, from the engine's current screen size.
    float ScaleFactor() const;
    // The canvas in its own units: it always covers the whole screen.
    Vector2 Size() const;
    UiPlacement Placement() const;

    // Canvas units (y up, origin bottom-left) to screen pixels (y down, origin top-left). A
    // screen rectangle's (x, y) is its top-left corner.
    Rect ToScreen(Rect canvasRect) const;
    Vector2 ToScreen(Vector2 canvasPoint) const;
    Vector2 ScreenToCanvas(Vector2 screen) const;

  protected:
    // Only enabled canvases on active objects are known to the UI system.
    void OnEnable() override;
    void OnDisable() override;

  private:
    Vector2 _reference;
    float _match;
    int _sortOrder = 0;
};

}  // namespace engine
