// The UI step of the frame and the walks over the UI that the backend and the driver share.
// The engine calls PointerStep at the input step: it finds the topmost element under the
// pointer, tells Input whether the pointer is over the UI, and presses and clicks buttons.
// Drawing is left to the backend, which draws CollectDrawList() in order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/canvas_group.h"
#include "engine/handle.h"
#include "engine/math.h"

namespace engine {

class Button;
class Canvas;
class Graphic;
class Input;
class ScreenCovers;
class SceneObject;
struct UiPlacement;

// One graphic as the backend draws it.
struct UiDrawItem {
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    // Screen pixels: (x, y) is the top-left corner, y down.
    Rect screenRect;
    // Screen pixels per unit of the element (canvas scale times the UI scales), for font sizes.
    Vector2 pixelScale{1, 1};
    // What the canvas groups above allow (alpha to multiply in, interaction).
    UiGroupState groups;
    // Whether the element catches the pointer: a raycast target that its groups let through.
    bool raycast = false;
};

// A button the driver can tap.
struct UiButtonInfo {
    std::string name;  // of the button's scene object
    Rect screenRect;   // of the button's graphic, as in UiDrawItem
    Button* button = nullptr;
    // Whether a tap at the centre of the rectangle reaches this button (nothing covers it).
    bool reachable = false;
};

class UiSystem {
  public:
    // The frame's pointer step (see the frame order in engine.h). A press over a button arms
    // it; a release over the same button, while it is interactable, clicks it. Listeners run
    // inside this call.
    void PointerStep(Input& input);
    // The pointer step under a cover from outside the scene: the armed button, if any, is let
    // go without a click.
    void WithholdPointer() { _pressed.Reset(); }
    // Where covers from outside the scene are asked: while one is up, no button is reachable.
    void SetCovers(const ScreenCovers* covers) { _covers = covers; }

    // Every enabled graphic on an active object under an enabled canvas, in draw order:
    // canvases by ascending sort order (ties: the canvas enabled later on top), within a canvas
    // depth first, a parent before its children, earlier siblings before later ones. The list
    // is rebuilt on each call and stays valid until the next one or until the scene changes.
    const std::vector<UiDrawItem>& CollectDrawList();
    // The graphics CollectDrawList leaves out only because an object above them under an
    // enabled canvas is switched off (a closed overlay, a page not shown), placed as they
    // would be once switched on, with their groups' alpha as it stands; in the same order (a
    // canvas switched off is not walked: its canvas is not known here then). For
    // a backend that prepares pictures and labels ahead of their first frame: an overlay's
    // first frame then draws, and does not also rasterise. Rebuilt on each call.
    const std::vector<UiDrawItem>& CollectHiddenDrawList();
    // The topmost graphic under `screen` that catches the pointer, or nullptr.
    Graphic* HitTest(Vector2 screen);
    // The button a hit on `graphic` presses: the nearest enabled Button on its object or above.
    static Button* ButtonFor(const Graphic& graphic);
    // Active, enabled, interactable buttons with a pointer-catching graphic on their own object,
    // in draw order; none is reachable while a cover from outside the scene is up.
    std::vector<UiButtonInfo> CollectButtons();
    // The button armed by the current press, while the pointer is held; nullptr otherwise.
    Button* PressedButton() const { return _pressed.Get(); }

  private:
    friend class Canvas;

    struct CanvasEntry {
        Handle<Canvas> canvas;
        std::uint64_t serial;
    };

    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);
    // Adds the graphics of `object` and below to `_drawList`; with `_hiddenWalk` set, walks
    // into switched-off children too and adds only what lies under one (`hidden`).
    void Walk(SceneObject& object, Canvas& canvas, const UiPlacement& placement,
              UiGroupState groups, float scale, float screenHeight, bool hidden = false);
    Graphic* TopmostAt(Vector2 screen) const;

    std::vector<CanvasEntry> _canvases;
    std::uint64_t _nextSerial = 0;
    std::vector<UiDrawItem> _drawList;
    std::vector<UiDrawItem> _hiddenList;
    bool _hiddenWalk = false;
    Handle<Button> _pressed;
    const ScreenCovers* _covers = nullptr;
};

}  // namespace engine
