// The primary pointer (left mouse button or first finger). The backend or the driver queues raw
// events between frames; the input step of the next frame applies them, so a press is seen by
// every component in exactly one frame. Positions are screen pixels, origin top-left, y down.
#pragma once

#include "engine/math.h"

namespace engine {

class Input {
  public:
    // Backend side: events for the next frame.
    void QueuePointerDown(Vector2 screen);
    void QueuePointerUp(Vector2 screen);
    void QueuePointerMove(Vector2 screen);

    // Game side, valid during a frame.
    bool PointerDown() const { return _down; }  // pressed in this frame
    bool PointerUp() const { return _up; }      // released in this frame
    bool PointerHeld() const { return _held; }
    Vector2 PointerPosition() const { return _position; }
    // Whether the pointer touches (is pressed, held or released) over a UI element that
    // catches it this frame, set by the UI step. A hovering mouse does not count.
    bool PointerOverUI() const { return _overUI; }
    void SetPointerOverUI(bool over) { _overUI = over; }

    // The input step: makes the queued events this frame's state.
    void BeginFrame();
    // The input step while something outside the scene covers it (a full-screen ad): queued
    // events are dropped and a press under way ends without a release, so nothing pressed
    // under the cover reaches the scene, then or later.
    void BeginWithheldFrame();

  private:
    Vector2 _position;
    Vector2 _queuedPosition;
    bool _queuedDown = false;
    bool _queuedUp = false;
    bool _down = false;
    bool _up = false;
    bool _held = false;
    bool _overUI = false;
};

}  // namespace engine
