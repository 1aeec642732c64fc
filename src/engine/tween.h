// Tweens: values of scene objects and UI elements animated over time from where they are when
// the tween starts to a target fixed when it is made. The Engine owns the one TweenManager and
// steps it at the tweens step of every frame; game code starts tweens with Engine::Tweens().
// Drawing and the objects' own behaviour stay with their components.
//
// Completing a tween (the end of its last cycle) sets its end value exactly, then calls its
// OnComplete once. Killing a tween (Kill, KillTweens) stops it where it is: the value stays as
// the last frame left it and OnComplete never runs.
//
// Tweens run whether or not their object is active; a tween whose object or component was
// destroyed is dropped without a word. Several tweens may drive the same target at once; each
// frame they write in the order they were made. A tween counts from the clock at the moment it
// is made: one made during a frame, at whatever step (an update, a timed call, an OnComplete in
// the tweens step), first advances in the next frame, as timed calls and routines first run in
// the next frame, so a 0.4 s tween and a 0.4 s timed call made together end in the same frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/clock.h"
#include "engine/ease.h"
#include "engine/handle.h"
#include "engine/math.h"

namespace engine {

class CanvasGroup;
class Image;
class RectTransform;
class SceneObject;
class SpriteRenderer;
class Transform;
class TweenManager;

enum class LoopType {
    Restart,  // every cycle runs from the start value to the end value
    Yoyo,     // every second cycle runs back from the end value to the start value
};

// Names one tween; 0 names none. Ids are not reused, so an old id never reaches a newer tween.
using TweenId = std::uint64_t;
inline constexpr TweenId kNoTween = 0;

// A small handle to set a new tween's options in the statement that makes it. Setting options
// on a tween that has completed or been killed does nothing.
class TweenRef {
  public:
    TweenRef() = default;

    TweenId Id() const { return _id; }
    // True while the tween runs or waits out its delay.
    bool IsActive() const;

    // Seconds to wait before starting; the start value is read when the wait is over.
    TweenRef& SetDelay(float seconds);
    TweenRef& SetEase(Ease ease);
    // The number of cycles to run (-1: forever, so it never completes).
    TweenRef& SetLoops(int loops, LoopType type = LoopType::Restart);
    // With ignoreTimeScale the tween advances on real time, so it still runs at time scale 0.
    TweenRef& SetUpdate(bool ignoreTimeScale);
    // Runs once, after the end value is set, when the tween completes; never when it is killed.
    TweenRef& OnComplete(std::function<void()> callback);

  private:
    friend class TweenManager;
    TweenRef(TweenManager* manager, TweenId id) : _manager(manager), _id(id) {}

    TweenManager* _manager = nullptr;
    TweenId _id = kNoTween;
};

class TweenManager {
  public:
    // Tweens are timed on `clock`, the engine's own.
    explicit TweenManager(const Clock& clock);
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Each tween below is keyed on the thing it drives (the Transform, the CanvasGroup...):
    // that is what KillTweens and IsTweening take. Unless told otherwise a tween runs once,
    // without delay, on game time, eased with OutQuad.

    // The world position (Transform::SetPosition).
    TweenRef Move(Transform& target, Vector3 to, float duration);
    // The local scale.
    TweenRef Scale(Transform& target, Vector3 to, float duration);
    // The local Euler angles, each axis turning the shorter way round from where it starts.
    // Completing leaves exactly `toEuler`, even where that reads 360 degrees off the path.
    TweenRef Rotate(Transform& target, Vector3 toEuler, float duration);
    // A canvas group's alpha.
    TweenRef Fade(CanvasGroup& target, float to, float duration);
    // An image's colour, all four channels.
    TweenRef Color(Image& target, engine::Color to, float duration);
    // A world sprite's colour, all four channels (a tile's face fading as it breaks).
    TweenRef Color(SpriteRenderer& target, engine::Color to, float duration);
    // A UI element's anchored position, or only its y (x is left to whoever else sets it).
    TweenRef AnchorPos(RectTransform& target, Vector2 to, float duration);
    TweenRef AnchorPosY(RectTransform& target, float toY, float duration);
    // Any float reached through `get` and `set`, keyed on `target` and dropped once `life`
    // (the owner's Life()) is over.
    TweenRef Float(const void* target, const LifeRef& life, std::function<float()> get,
                   std::function<void(float)> set, float to, float duration);

    // Kills one tween (see the top of this file); a finished or unknown id is ignored.
    void Kill(TweenId id);
    // Kills every tween of `target` and returns how many there were.
    int KillTweens(const void* target);
    // Whether any tween of `target` is running or waiting out its delay.
    bool IsTweening(const void* target) const;
    // Whether the tween `id` is still running or waiting out its delay.
    bool IsRunning(TweenId id) const;
    // Tweens are keyed on what they drive, never on the object itself: pass its Transform.
    int KillTweens(const SceneObject* object) = delete;
    bool IsTweening(const SceneObject* object) const = delete;
    // Kills every tween.
    void KillAll();
    // Tweens running or waiting out their delay.
    std::size_t Count() const;

    // The tweens step: advances every tween made before this frame by the frame's game or real
    // seconds, dropping those whose target is gone and completing those at their end.
    void Step();

  private:
    friend class TweenRef;
    enum class Kind : std::uint8_t;
    struct Tween;

    Tween* Find(TweenId id);
    const Tween* Find(TweenId id) const;
    // A new tween in a free slot, appended to the creation order.
    Tween& Add(Kind kind, void* target, const LifeRef& life, float duration);
    TweenRef RefOf(const Tween& tween);
    void Advance(Tween& tween, float seconds);
    void Sweep();

    // Slots are reused once their tween is over; they stay put, so a tween being stepped keeps
    // its address while callbacks add more.
    const Clock& _clock;
    std::vector<std::unique_ptr<Tween>> _slots;
    std::vector<std::uint32_t> _order;  // slots of live tweens in the order they were made
    std::vector<std::uint32_t> _free;
    bool _busy = false;  // stepping or sweeping: over tweens keep their slots until done
};

}  // namespace engine
