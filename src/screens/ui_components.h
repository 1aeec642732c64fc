// Small behaviours the scene set-up attaches to template objects and screens; game code never
// calls them. Objects they end are handed to Despawn, which destroys them: no object of the game
// comes from a pool that would keep them.
#pragma once

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"

namespace engine {
class Button;
class Image;
class RawImage;
class SceneObject;
}  // namespace engine

namespace lumora {

// Ends an object that no pool keeps: destroys it, with a log line naming it.
void Despawn(engine::SceneObject& object);

// An endlessly scrolling background: the picture's offset moves by `speed` a second.
class BackgroundMoving : public engine::Component {
  public:
    engine::Vector2 speed;
    engine::Vector2 offset;
    // The picture whose texture offset (its uv rectangle's corner) scrolls.
    engine::Handle<engine::RawImage> image;

  protected:
    void OnCreate() override;
    void OnUpdate() override;
};

// Turns back from a slight tilt each time it is enabled.
class RotateOnEnable : public engine::Component {
  public:
    float _duration = 0.5f;
    float _delay = 0.1f;
    float _startAngle = 0.1f;

  protected:
    void OnEnable() override;
};

// Ends its object DelTime seconds of game time after it is enabled, or when it is disabled
// before that.
class AutoDestroy : public engine::Component {
  public:
    float DelTime = 1;
    float _temp_del = 0;
    bool isDestroy = false;

  protected:
    void OnEnable() override;
    void OnUpdate() override;
    void OnDisable() override;
};

// Switches its object off (or destroys it) timeOut seconds after it is made or enabled.
class AutoVisible : public engine::Component {
  public:
    bool isAutoDestroy = false;
    float timeOut = 0;
    float to = 0;

    void Disable();

  protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnUpdate() override;
};

// Switches its object off when told (bound to a button or an animation's end).
class AutoInvisible : public engine::Component {
  public:
    void Disable();
};

// Switches its object off or destroys it when told; an object switched off is ended.
class BaseObject : public engine::Component {
  public:
    void Disable();
    void Destroy();

  protected:
    void OnDisable() override;
};

// Shades a button's picture while a press holds it, so the press shows before the release
// clicks; the picture's own colour comes back when the press ends or the button goes away.
class PressedLook : public engine::Component {
  public:
    // How much of each colour channel a held button keeps.
    static constexpr float kShade = 0.7f;

  protected:
    void OnStart() override;
    void OnUpdate() override;
    void OnDisable() override;

  private:
    void Show(bool pressed);

    engine::Handle<engine::Button> _button;
    engine::Handle<engine::Image> _image;
    bool _pressed = false;
    engine::Color _rest;
};

}  // namespace lumora
