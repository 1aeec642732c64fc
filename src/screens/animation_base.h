// The base of the screens' entrance and exit animations, and its toolkit of slides: tweens of
// a UI rectangle's anchored position from a start set at once (the in-moves and Run) or from
// where it stands (the out-moves) to a target. Each slide remembers in _tempAnchor the position
// it built from the current one and the given coordinates: the start of an in-move or Run, the
// target of an out-move. Slides take Duration, except RunOutX with a callback, which takes 0.3 s.
#pragma once

#include <functional>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/tween.h"

namespace engine {
class RectTransform;
}  // namespace engine

namespace lumora {

class AnimationBase : public engine::Component {
  public:
    using Action = std::function<void()>;

    // Kept for derived animations; nothing sets or reads it.
    bool IsRunning = false;
    engine::Vector2 _tempAnchor;
    float Duration = 0.5f;

    // Both do nothing here.
    virtual void RunAnimationOut(Action callBack);
    virtual void RunAnimationIn(Action callBack);

    // From (current x, y) to `target`.
    engine::TweenRef RunInY(engine::RectTransform& obj, int y, engine::Vector2 target, float delay,
                            Action callBack);
    engine::TweenRef RunInY(engine::RectTransform& obj, int y, engine::Vector2 target, float delay);
    engine::TweenRef RunInY(engine::RectTransform& obj, int y, engine::Vector2 target);
    // From (x, current y) to `target`.
    engine::TweenRef RunInX(engine::RectTransform& obj, int x, engine::Vector2 target, float delay,
                            Action callBack);
    engine::TweenRef RunInX(engine::RectTransform& obj, int x, engine::Vector2 target, float delay);
    engine::TweenRef RunInX(engine::RectTransform& obj, int x, engine::Vector2 target);
    // From where it stands to (current x, y).
    engine::TweenRef RunOutY(engine::RectTransform& obj, int y, float delay, Action callBack);
    engine::TweenRef RunOutY(engine::RectTransform& obj, int y, float delay);
    void RunOutY(engine::RectTransform& obj, int y);
    // From where it stands to (x, current y); with a callback over 0.3 s.
    engine::TweenRef RunOutX(engine::RectTransform& obj, int x, float delay, Action callBack);
    engine::TweenRef RunOutX(engine::RectTransform& obj, int x, float delay);
    engine::TweenRef RunOutX(engine::RectTransform& obj, int x);
    // From (x, y) to `target`.
    engine::TweenRef Run(engine::RectTransform& obj, int x, int y, engine::Vector2 target,
                         float delay, Action callBack);
    engine::TweenRef Run(engine::RectTransform& obj, int x, int y, engine::Vector2 target,
                         float delay);
    engine::TweenRef Run(engine::RectTransform& obj, int x, int y, engine::Vector2 target);

  private:
    // Places `obj` at `start`, then tweens it to `target`.
    engine::TweenRef SlideIn(engine::RectTransform& obj, engine::Vector2 start,
                             engine::Vector2 target, float delay, Action callBack);
    // Tweens `obj` from where it stands to `target`.
    engine::TweenRef SlideOut(engine::RectTransform& obj, engine::Vector2 target, float duration,
                              float delay, Action callBack);
};

}  // namespace lumora
