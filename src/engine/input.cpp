#include "engine/input.h"

namespace engine {

void Input::QueuePointerDown(Vector2 screen) {
    _queuedPosition = screen;
    _queuedDown = true;
}

void Input::QueuePointerUp(Vector2 screen) {
    _queuedPosition = screen;
    _queuedUp = true;
}

void Input::QueuePointerMove(Vector2 screen) {
    _queuedPosition = screen;
}

void Input::BeginFrame() {
    _position = _queuedPosition;
    _down = _queuedDown;
    // A press and release between two frames (a quick tap) is still one press this frame and
    // a release in the same frame.
    _up = _queuedUp;
    if (_down) _held = true;
    if (_up) _held = false;
    _queuedDown = false;
    _queuedUp = false;
    _overUI = false;
}

void Input::BeginWithheldFrame() {
    _queuedPosition = _position;
    _queuedDown = false;
    _queuedUp = false;
    _down = false;
    _up = false;
    _held = false;
    _overUI = false;
}

}  // namespace engine
