/*
 * Keeps tweens in numbered slots and moves each from waiting to running to over. The makers fill a
 * slot through Add and hand back an id; later options and kills go through Find, which refuses an
 * id whose tween is over. Step walks the tweens in creation order, and Advance spends the delay,
 * reads the start value, then writes an interpolated value or, at the end, the final one and runs
 * the callback. Ending a tween merely marks it; Sweep later raises the slot's generation and frees
 * it, and holds off while a step or another sweep is going through the order list.
 */
#include "engine/tween.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/canvas_group.h"
#include "engine/image.h"
#include "engine/rect_transform.h"
#include "engine/scene_object.h"
#include "engine/sprite_renderer.h"

namespace engine {
namespace {

// Frame times add up in float steps, so a tween whose cycles end on a frame boundary may fall
// a hair short of its end; this much short still counts as there.
constexpr double kEndSlack = 1e-6;

// Up to four channels: a position, a scale, angles, an alpha or a colour.
struct Values {
    float v[4] = {0, 0, 0, 0};
};

Values FromVector(Vector3 p) {
    return {{p.x, p.y, p.z, 0}};
}

Vector3 ToVector(const Values& a) {
    return {a.v[0], a.v[1], a.v[2]};
}

// A `t` outside 0 to 1 goes past either end, so an ease may overshoot. At `t` = 1 rounding can
// leave the result slightly off `b`, which is why a completing tween writes End() instead.
Values Lerp(const Values& a, const Values& b, float t) {
    Values out;
    for (int i = 0; i < 4; ++i) out.v[i] = a.v[i] + (b.v[i] - a.v[i]) * t;
    return out;
}

// The signed turn from `from` to `to` the shorter way round, in (-180, 180].
float ShortestTurn(float from, float to) {
    // fmod keeps the sign of the difference and leaves it within (-360, 360), so one correction is
    // enough. From 350 to 10 the difference -340 becomes 20; from 0 to 270 it becomes -90.
    float d = std::fmod(to - from, 360.0f);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

}  // namespace

// Tells Read and Write which type the untyped `target` is cast back to, so a maker must pair its
// kind with a pointer of that very type. A new kind needs a case in both switches.
enum class TweenManager::Kind : std::uint8_t {
    Move,
    Scale,
    Rotate,
    Fade,
    Color,
    SpriteColor,
    AnchorPos,
    AnchorPosY,
    Float,
};

struct TweenManager::Tween {
    // A new tween is Waiting even without a delay, until its first Advance reads the start value.
    // Over means finished or killed but not yet swept.
    enum class State : std::uint8_t { Free, Waiting, Running, Over };

    std::uint32_t slot = 0;
    std::uint32_t generation = 1;
    State state = State::Free;
    Kind kind = Kind::Move;
    void* target = nullptr;
    LifeRef life;
    Values from;
    Values to;    // what completing leaves
    Values path;  // where the interpolation heads (differs from `to` only for turns)
    float duration = 0;
    double delayLeft = 0;
    double elapsed = 0;             // seconds since the start, past the delay
    std::uint64_t madeInFrame = 0;  // the clock's frame count when it was made
    Ease ease = Ease::OutQuad;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    bool ignoreTimeScale = false;
    std::function<void()> onComplete;
    std::function<float()> get;
    std::function<void(float)> set;

    bool Live() const { return state == State::Waiting || state == State::Running; }

    // Called once per tween, from Begin. Channels a kind does not use are 0 here and in `to`, so
    // interpolating them leaves 0.
    Values Read() const {
        switch (kind) {
            case Kind::Move:
                return FromVector(static_cast<Transform*>(target)->Position());
            case Kind::Scale:
                return FromVector(static_cast<Transform*>(target)->LocalScale());
            case Kind::Rotate:
                return FromVector(static_cast<Transform*>(target)->LocalEulerAngles());
            case Kind::Fade:
                return {{static_cast<CanvasGroup*>(target)->Alpha(), 0, 0, 0}};
            case Kind::Color: {
                const engine::Color c = static_cast<Image*>(target)->GetColor();
                return {{c.r, c.g, c.b, c.a}};
            }
            case Kind::SpriteColor: {
                const engine::Color c = static_cast<SpriteRenderer*>(target)->GetColor();
                return {{c.r, c.g, c.b, c.a}};
            }
            case Kind::AnchorPos: {
                const Vector2 p = static_cast<RectTransform*>(target)->AnchoredPosition();
                return {{p.x, p.y, 0, 0}};
            }
            case Kind::AnchorPosY:
                return {{static_cast<RectTransform*>(target)->AnchoredPosition().y, 0, 0, 0}};
            case Kind::Float:
                return {{get ? get() : 0, 0, 0, 0}};
        }
        return {};
    }

    void Write(const Values& a) const {
        switch (kind) {
            case Kind::Move:
                static_cast<Transform*>(target)->SetPosition(ToVector(a));
                break;
            case Kind::Scale:
                static_cast<Transform*>(target)->SetLocalScale(ToVector(a));
                break;
            case Kind::Rotate:
                static_cast<Transform*>(target)->SetLocalEulerAngles(ToVector(a));
                break;
            case Kind::Fade:
                static_cast<CanvasGroup*>(target)->SetAlpha(a.v[0]);
                break;
            case Kind::Color:
                static_cast<Image*>(target)->SetColor({a.v[0], a.v[1], a.v[2], a.v[3]});
                break;
            case Kind::SpriteColor:
                static_cast<SpriteRenderer*>(target)->SetColor({a.v[0], a.v[1], a.v[2], a.v[3]});
                break;
            case Kind::AnchorPos:
                static_cast<RectTransform*>(target)->SetAnchoredPosition({a.v[0], a.v[1]});
                break;
            case Kind::AnchorPosY: {
                auto* rect = static_cast<RectTransform*>(target);
                // x is read afresh at each write, so a change made elsewhere since the last frame
                // survives.
                rect->SetAnchoredPosition({rect->AnchoredPosition().x, a.v[0]});
                break;
            }
            case Kind::Float:
                if (set) set(a.v[0]);
                break;
        }
    }

    // Reads the start value and works out the path from it.
    void Begin() {
        state = State::Running;
        from = Read();
        path = to;
        // Turning from 350 to 10 gives a path end of 370, so the value climbs through 360 rather
        // than falling through 180.
        if (kind == Kind::Rotate)
            for (int i = 0; i < 3; ++i) path.v[i] = from.v[i] + ShortestTurn(from.v[i], to.v[i]);
    }

    // The value `elapsed` seconds into the start.
    Values At(double seconds) const {
        // Without a duration the value sits at the end. Only an endless tween gets here that way,
        // since Advance completes the others first.
        float t = 1;
        bool backwards = false;
        if (duration > 0) {
            // With a duration of 0.25, 0.3 s is cycle 1 at t = 0.2. A yoyo runs odd cycles
            // backwards and eases 0.8 instead, so the way back retraces the curve of the way out.
            const double cycle = std::floor(seconds / duration);
            t = static_cast<float>((seconds - cycle * duration) / duration);
            backwards = loopType == LoopType::Yoyo && std::fmod(cycle, 2.0) == 1.0;
        }
        return Lerp(from, path, Evaluate(ease, backwards ? 1 - t : t));
    }

    // Where the last cycle leaves the value: a yoyo with an even number of cycles ends back
    // at its start.
    const Values& End() const { return loopType == LoopType::Yoyo && loops % 2 == 0 ? from : to; }
};

bool TweenRef::IsActive() const {
    return _manager != nullptr && _manager->Find(_id) != nullptr;
}

TweenRef& TweenRef::SetDelay(float seconds) {
    if (_manager == nullptr) return *this;
    auto* t = _manager->Find(_id);
    // A running tween has already read its start value, so a delay comes too late for it. While it
    // waits, the new delay replaces what is left of the old one.
    if (t != nullptr && t->state == TweenManager::Tween::State::Waiting)
        t->delayLeft = std::max(0.0f, seconds);
    return *this;
}

TweenRef& TweenRef::SetEase(Ease ease) {
    if (_manager == nullptr) return *this;
    if (auto* t = _manager->Find(_id)) t->ease = ease;
    return *this;
}

TweenRef& TweenRef::SetLoops(int loops, LoopType type) {
    if (_manager == nullptr) return *this;
    if (auto* t = _manager->Find(_id)) {
        // Any negative count means endless and 0 is raised to 1, so Advance and End see -1 or at
        // least 1.
        t->loops = loops < 0 ? -1 : std::max(1, loops);
        t->loopType = type;
    }
    return *this;
}

TweenRef& TweenRef::SetUpdate(bool ignoreTimeScale) {
    if (_manager == nullptr) return *this;
    if (auto* t = _manager->Find(_id)) t->ignoreTimeScale = ignoreTimeScale;
    return *this;
}

TweenRef& TweenRef::OnComplete(std::function<void()> callback) {
    if (_manager == nullptr) return *this;
    if (auto* t = _manager->Find(_id)) t->onComplete = std::move(callback);
    return *this;
}

TweenManager::TweenManager(const Clock& clock) : _clock(clock) {}
TweenManager::~TweenManager() = default;

TweenManager::Tween* TweenManager::Find(TweenId id) {
    return const_cast<Tween*>(std::as_const(*this).Find(id));
}

const TweenManager::Tween* TweenManager::Find(TweenId id) const {
    // The low half holds the slot number plus one, the high half the generation. A low half of 0
    // wraps round to a huge index, which the size check turns away.
    const std::uint64_t index = (id & 0xffffffffu) - 1;
    if (id == kNoTween || index >= _slots.size()) return nullptr;
    const Tween& t = *_slots[index];
    // A finished tween keeps its generation until it is swept, so its state is checked too.
    return t.generation == (id >> 32) && t.Live() ? &t : nullptr;
}

// Resets what the previous tween in the slot may have changed, apart from the callbacks, which
// Sweep has cleared. The maker fills in `to`; `from` and `path` wait for Begin.
TweenManager::Tween& TweenManager::Add(Kind kind, void* target, const LifeRef& life,
                                       float duration) {
    std::uint32_t index;
    if (!_free.empty()) {
        index = _free.back();
        _free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(_slots.size());
        _slots.push_back(std::make_unique<Tween>());
        _slots.back()->slot = index;
    }
    Tween& t = *_slots[index];
    t.state = Tween::State::Waiting;
    t.kind = kind;
    t.target = target;
    t.life = life;
    t.duration = std::max(0.0f, duration);
    t.delayLeft = 0;
    t.elapsed = 0;
    t.madeInFrame = _clock.FrameCount();
    t.ease = Ease::OutQuad;
    t.loops = 1;
    t.loopType = LoopType::Restart;
    t.ignoreTimeScale = false;
    _order.push_back(index);
    return t;
}

TweenRef TweenManager::RefOf(const Tween& tween) {
    // Adding one to the slot keeps the id from being kNoTween. Slot 0 in generation 1 gives
    // 0x100000001.
    return {this, (static_cast<TweenId>(tween.generation) << 32) | (tween.slot + 1)};
}

TweenRef TweenManager::Move(Transform& target, Vector3 to, float duration) {
    // Lives as long as the Transform's object. The component makers below pass the component's own
    // life, so destroying just that component ends its tween.
    Tween& t = Add(Kind::Move, &target, target.Object().Life(), duration);
    t.to = FromVector(to);
    return RefOf(t);
}

TweenRef TweenManager::Scale(Transform& target, Vector3 to, float duration) {
    Tween& t = Add(Kind::Scale, &target, target.Object().Life(), duration);
    t.to = FromVector(to);
    return RefOf(t);
}

TweenRef TweenManager::Rotate(Transform& target, Vector3 toEuler, float duration) {
    Tween& t = Add(Kind::Rotate, &target, target.Object().Life(), duration);
    t.to = FromVector(toEuler);
    return RefOf(t);
}

TweenRef TweenManager::Fade(CanvasGroup& target, float to, float duration) {
    Tween& t = Add(Kind::Fade, &target, target.Life(), duration);
    t.to = {{to, 0, 0, 0}};
    return RefOf(t);
}

TweenRef TweenManager::Color(Image& target, engine::Color to, float duration) {
    Tween& t = Add(Kind::Color, &target, target.Life(), duration);
    t.to = {{to.r, to.g, to.b, to.a}};
    return RefOf(t);
}

TweenRef TweenManager::Color(SpriteRenderer& target, engine::Color to, float duration) {
    Tween& t = Add(Kind::SpriteColor, &target, target.Life(), duration);
    t.to = {{to.r, to.g, to.b, to.a}};
    return RefOf(t);
}

TweenRef TweenManager::AnchorPos(RectTransform& target, Vector2 to, float duration) {
    Tween& t = Add(Kind::AnchorPos, &target, target.Life(), duration);
    t.to = {{to.x, to.y, 0, 0}};
    return RefOf(t);
}

TweenRef TweenManager::AnchorPosY(RectTransform& target, float toY, float duration) {
    Tween& t = Add(Kind::AnchorPosY, &target, target.Life(), duration);
    t.to = {{toY, 0, 0, 0}};
    return RefOf(t);
}

// `get` is called once, when the delay is over, and `set` at each write. Both are held until the
// tween is swept, and `life` must cover whatever they capture.
TweenRef TweenManager::Float(const void* target, const LifeRef& life, std::function<float()> get,
                             std::function<void(float)> set, float to, float duration) {
    // Float tweens never touch the target themselves; it is only their key.
    Tween& t = Add(Kind::Float, const_cast<void*>(target), life, duration);
    t.get = std::move(get);
    t.set = std::move(set);
    t.to = {{to, 0, 0, 0}};
    return RefOf(t);
}

bool TweenManager::IsRunning(TweenId id) const {
    return Find(id) != nullptr;
}

void TweenManager::Kill(TweenId id) {
    if (Tween* t = Find(id)) {
        t->state = Tween::State::Over;
        Sweep();
    }
}

int TweenManager::KillTweens(const void* target) {
    int killed = 0;
    for (std::uint32_t index : _order) {
        Tween& t = *_slots[index];
        if (t.target == target && t.Live()) {
            // A gone target's address may have been reused; its stale tweens go but do not count.
            if (t.life.Alive()) ++killed;
            t.state = Tween::State::Over;
        }
    }
    if (killed > 0) Sweep();
    return killed;
}

bool TweenManager::IsTweening(const void* target) const {
    for (std::uint32_t index : _order) {
        const Tween& t = *_slots[index];
        // A tween of a destroyed target stays Live until the next step notices, so its life is
        // asked as well.
        if (t.target == target && t.Live() && t.life.Alive()) return true;
    }
    return false;
}

void TweenManager::KillAll() {
    for (std::uint32_t index : _order) _slots[index]->state = Tween::State::Over;
    Sweep();
}

std::size_t TweenManager::Count() const {
    return static_cast<std::size_t>(std::count_if(_order.begin(), _order.end(), [this](auto i) {
        return _slots[i]->Live() && _slots[i]->life.Alive();
    }));
}

void TweenManager::Step() {
    const std::uint64_t frame = _clock.FrameCount();
    const float deltaTime = _clock.DeltaTime();
    const float unscaledDeltaTime = _clock.UnscaledDeltaTime();
    _busy = true;
    // Tweens added by callbacks land past this count. The loop goes by index because adding one
    // may reallocate the list.
    const std::size_t count = _order.size();
    for (std::size_t i = 0; i < count; ++i) {
        Tween& t = *_slots[_order[i]];
        // Made during this frame, at the clock's present time: nothing has passed for it yet.
        if (!t.Live() || t.madeInFrame >= frame) continue;
        if (!t.life.Alive()) {
            t.state = Tween::State::Over;
            continue;
        }
        Advance(t, t.ignoreTimeScale ? unscaledDeltaTime : deltaTime);
    }
    _busy = false;
    Sweep();
}

void TweenManager::Advance(Tween& t, float seconds) {
    double left = seconds;
    if (t.state == Tween::State::Waiting) {
        // With 0.01 s of delay left and a 0.016 s frame this gives -0.006, so the tween starts
        // 0.006 s in.
        t.delayLeft -= left;
        if (t.delayLeft > 0) return;
        // What the frame had left past the delay already counts as running time.
        left = -t.delayLeft;
        t.delayLeft = 0;
        t.Begin();
    }
    t.elapsed += left;
    // The total over all cycles is compared, and time beyond it is dropped. A duration of 0 counts
    // as reached at once.
    if (t.loops < 0 || t.elapsed + kEndSlack < static_cast<double>(t.duration) * t.loops) {
        t.Write(t.At(t.elapsed));
        return;
    }
    t.Write(t.End());
    // Set before the callback, so that inside it the tween reads as finished and killing its
    // target's tweens does not count it.
    t.state = Tween::State::Over;
    // Taken out first: the callback may make tweens (the slot stays put) or kill this one.
    if (std::function<void()> done = std::move(t.onComplete)) done();
}

void TweenManager::Sweep() {
    if (_busy) return;
    // Dropping a callback may run a destructor that kills more tweens; those wait for the
    // next sweep instead of changing the order list under this one.
    _busy = true;
    // erase_if keeps the order of those that stay, which the write order depends on.
    std::erase_if(_order, [this](std::uint32_t index) {
        Tween& t = *_slots[index];
        if (t.Live()) return false;
        // Raised before the callbacks are dropped, so a destructor still holding this tween's id
        // finds nothing.
        ++t.generation;
        t.state = Tween::State::Free;
        t.target = nullptr;
        t.life.Reset();
        t.onComplete = nullptr;
        t.get = nullptr;
        t.set = nullptr;
        _free.push_back(index);
        return true;
    });
    _busy = false;
}

}  // namespace engine
