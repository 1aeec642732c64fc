// The orthographic camera that looks at the 2D world, and the mapping between screen pixels and
// world units. Game code converts pointer positions with it and sizes the view to fit the board;
// the render backend reads its position and size to draw. Rotation of the camera is not used.
#pragma once

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

class Camera : public Component {
  public:
    // A camera flagged main becomes Engine::MainCamera() while it is enabled on an active object.
    explicit Camera(float orthographicSize = 5, bool isMain = true);

    // Half the height of the view, in world units.
    float OrthographicSize() const { return _size; }
    // Sizes at or below zero would fold the view onto a point; they are refused with a warning.
    void SetOrthographicSize(float size);

    bool IsMain() const { return _isMain; }
    void SetMain(bool isMain);

    // Screen width over height.
    float Aspect() const;

    // Screen pixels (origin top-left, y down, as Input reports them) to world units (y up).
    Vector2 ScreenToWorldPoint(Vector2 screenPx) const;
    // World units to screen pixels; z is ignored.
    Vector2 WorldToScreenPoint(Vector3 world) const;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void UpdateRegistration();

    float _size;
    bool _isMain;
    bool _live = false;  // between OnEnable and OnDisable
    bool _registered = false;
};

}  // namespace engine
