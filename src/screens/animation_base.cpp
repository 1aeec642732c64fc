/*
 * Turns the many slide overloads into two moves: SlideIn, which first puts the rectangle at a
 * start, and SlideOut, which leaves from where it stands. Both record _tempAnchor, start an
 * anchored-position tween on the engine's tween system and pass it through Finish, which adds the
 * delay and the callback. An overload given one coordinate reads the other from the rectangle at
 * the moment of the call, so a call made during another slide picks up a halfway value.
 */
#include "screens/animation_base.h"

#include <utility>

#include "engine/engine.h"
#include "engine/rect_transform.h"

namespace lumora {
namespace {

// Chosen by overload, not by whether a callback is really given: RunOutX(obj, x, 0, nullptr) takes
// 0.3 s, while RunOutX(obj, x, 0) takes Duration, 0.5 s by default.
constexpr float kOutXWithCallback = 0.3f;

engine::TweenRef Finish(engine::TweenRef tween, float delay, AnimationBase::Action callBack) {
    // A zero or negative delay sets nothing on the tween.
    if (delay > 0) tween.SetDelay(delay);
    // The callback moves into the tween's completion handler, so the caller need not keep it
    // alive.
    if (callBack)
        tween.OnComplete([callBack = std::move(callBack)] {
            if (callBack) callBack();
        });
    return tween;
}

float X(const engine::RectTransform& obj) {
    return obj.AnchoredPosition().x;
}

float Y(const engine::RectTransform& obj) {
    return obj.AnchoredPosition().y;
}

float F(int v) {
    return static_cast<float>(v);
}

}  // namespace

void AnimationBase::RunAnimationOut(Action) {}

void AnimationBase::RunAnimationIn(Action) {}

engine::TweenRef AnimationBase::SlideIn(engine::RectTransform& obj, engine::Vector2 start,
                                        engine::Vector2 target, float delay, Action callBack) {
    // One field serves all slides of this component, so it holds the position of the latest one
    // only.
    _tempAnchor = start;
    // Placed now and not when the delay ends, so the rectangle waits at its start during the
    // delay.
    obj.SetAnchoredPosition(start);
    return Finish(GetEngine().Tweens().AnchorPos(obj, target, Duration), delay,
                  std::move(callBack));
}

engine::TweenRef AnimationBase::SlideOut(engine::RectTransform& obj, engine::Vector2 target,
                                         float duration, float delay, Action callBack) {
    _tempAnchor = target;
    return Finish(GetEngine().Tweens().AnchorPos(obj, target, duration), delay,
                  std::move(callBack));
}

// Only the start keeps the current x. From (40, 10), y = 900 and target (0, 0) start the slide at
// (40, 900), and it drifts in x as well.
engine::TweenRef AnimationBase::RunInY(engine::RectTransform& obj, int y, engine::Vector2 target,
                                       float delay, Action callBack) {
    return SlideIn(obj, {X(obj), F(y)}, target, delay, std::move(callBack));
}

engine::TweenRef AnimationBase::RunInY(engine::RectTransform& obj, int y, engine::Vector2 target,
                                       float delay) {
    return SlideIn(obj, {X(obj), F(y)}, target, delay, nullptr);
}

engine::TweenRef AnimationBase::RunInY(engine::RectTransform& obj, int y, engine::Vector2 target) {
    return SlideIn(obj, {X(obj), F(y)}, target, 0, nullptr);
}

engine::TweenRef AnimationBase::RunInX(engine::RectTransform& obj, int x, engine::Vector2 target,
                                       float delay, Action callBack) {
    return SlideIn(obj, {F(x), Y(obj)}, target, delay, std::move(callBack));
}

engine::TweenRef AnimationBase::RunInX(engine::RectTransform& obj, int x, engine::Vector2 target,
                                       float delay) {
    return SlideIn(obj, {F(x), Y(obj)}, target, delay, nullptr);
}

engine::TweenRef AnimationBase::RunInX(engine::RectTransform& obj, int x, engine::Vector2 target) {
    return SlideIn(obj, {F(x), Y(obj)}, target, 0, nullptr);
}

// The x of the target is fixed here, before any delay, so a later sideways move does not change
// where the slide ends.
engine::TweenRef AnimationBase::RunOutY(engine::RectTransform& obj, int y, float delay,
                                        Action callBack) {
    return SlideOut(obj, {X(obj), F(y)}, Duration, delay, std::move(callBack));
}

engine::TweenRef AnimationBase::RunOutY(engine::RectTransform& obj, int y, float delay) {
    return SlideOut(obj, {X(obj), F(y)}, Duration, delay, nullptr);
}

// Hands back no tween, so a caller that needs to hold on to the slide must use an overload with a
// delay.
void AnimationBase::RunOutY(engine::RectTransform& obj, int y) {
    SlideOut(obj, {X(obj), F(y)}, Duration, 0, nullptr);
}

engine::TweenRef AnimationBase::RunOutX(engine::RectTransform& obj, int x, float delay,
                                        Action callBack) {
    return SlideOut(obj, {F(x), Y(obj)}, kOutXWithCallback, delay, std::move(callBack));
}

engine::TweenRef AnimationBase::RunOutX(engine::RectTransform& obj, int x, float delay) {
    return SlideOut(obj, {F(x), Y(obj)}, Duration, delay, nullptr);
}

engine::TweenRef AnimationBase::RunOutX(engine::RectTransform& obj, int x) {
    return SlideOut(obj, {F(x), Y(obj)}, Duration, 0, nullptr);
}

// Both start coordinates are given, so the rectangle's current position plays no part.
engine::TweenRef AnimationBase::Run(engine::RectTransform& obj, int x, int y,
                                    engine::Vector2 target, float delay, Action callBack) {
    return SlideIn(obj, {F(x), F(y)}, target, delay, std::move(callBack));
}

engine::TweenRef AnimationBase::Run(engine::RectTransform& obj, int x, int y,
                                    engine::Vector2 target, float delay) {
    return SlideIn(obj, {F(x), F(y)}, target, delay, nullptr);
}

engine::TweenRef AnimationBase::Run(engine::RectTransform& obj, int x, int y,
                                    engine::Vector2 target) {
    return SlideIn(obj, {F(x), F(y)}, target, 0, nullptr);
}

}  // namespace lumora
