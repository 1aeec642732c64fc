/*
 * Checks tweens by running engine frames of a fixed length and reading the values back from the
 * scene objects. A test builds a fresh Scene, makes its tweens, runs a counted number of frames
 * and compares values, callbacks and tween counts, often one frame before the end and again on it.
 * The Timer component makes a tween and a timed call at a chosen point of a frame, so their ending
 * frames can be compared. The replaced operator new serves the last test, which moves the clock
 * and steps the manager by hand.
 */
#include "engine/tween.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "engine/canvas_group.h"
#include "engine/engine.h"
#include "engine/frame_runner.h"
#include "engine/image.h"
#include "engine/rect_transform.h"

// Counts heap allocations while a test asks for it, to show that stepping running tweens
// allocates nothing. The replacement covers the whole test program but only counts. Sanitizer
// builds keep their own allocator, which checks that new and delete pair up, so there the
// count is not kept and the test that reads it skips.
namespace {
// Switched on just round the measured loop, so what the setup and the test library allocate is
// left out of the count.
bool g_countAllocations = false;
int g_allocations = 0;
}  // namespace

#if !defined(__SANITIZE_ADDRESS__)
// Tells the allocation test that the count means something; without the replacement it would stay
// 0 and the test would pass without checking anything.
#define LUMORA_COUNTS_ALLOCATIONS 1
// Out of line, so the compiler never pairs a caller's new with the free inside delete.
[[gnu::noinline]] void* operator new(std::size_t size) {
    // The standard operator new[] calls this one by default, so array allocations are counted as
    // well.
    if (g_countAllocations) ++g_allocations;
    // malloc may return null for a size of 0, which would be mistaken for running out of memory,
    // so one byte is asked for instead.
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
// The compiler may call either form of delete, and both must end in free because the memory came
// from malloc.
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#endif

namespace engine {
namespace {

// Not exact in a float, so frame times add up to slightly more or less than the round durations
// used below.
constexpr float kDt = 1 / 60.f;

// Rounds instead of cutting off, since 0.1 / kDt may come out a hair under 6 and would then lose a
// frame.
int FramesFor(float seconds) {
    return static_cast<int>(std::lround(seconds / kDt));
}

// The engine must stay the first member: the runner and the references after it are initialised
// from it, in the order they are declared.
struct Scene {
    Engine engine;
    FrameRunner run{engine, kDt};
    TweenManager& tweens = engine.Tweens();
    SceneObject& obj = engine.CreateObject("tile");
    Transform& transform = obj.GetTransform();

    // Counts frames of kDt whatever the runner's frame length or the time scale, so a test that
    // changes the frame length works out its own frame count.
    void Seconds(float s) { run.Frames(FramesFor(s)); }
};

float ZAngle(const Scene& s) {
    return s.transform.LocalEulerAngles().z;
}

// A cycle takes 12 frames, so the swing turns at frame 12 and completes at frame 24.
TEST(TweenTest, YoyoRotationSwingsThereAndBackThenCompletesOnce) {
    Scene s;
    s.transform.SetLocalEulerAngles({0, 0, 15});
    int completions = 0;
    s.tweens.Rotate(s.transform, {0, 0, -15}, 0.2f).SetLoops(2, LoopType::Yoyo).OnComplete([&] {
        ++completions;
    });

    s.Seconds(0.1f);
    EXPECT_LT(ZAngle(s), 15);
    EXPECT_GT(ZAngle(s), -15);
    s.Seconds(0.1f);
    // The summed time may fall just before or just after the turning point. Either way the angle
    // is close to -15 but need not equal it, hence the tolerance.
    EXPECT_NEAR(ZAngle(s), -15, 0.05f);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(s.tweens.IsTweening(&s.transform));

    s.Seconds(0.2f);
    // The last write of an even yoyo is the stored start value itself, so no tolerance is needed
    // for drift along the way.
    EXPECT_FLOAT_EQ(ZAngle(s), 15);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(s.tweens.IsTweening(&s.transform));

    // Runs on well past the end to catch a second completion or a late write.
    s.Seconds(0.5f);
    EXPECT_EQ(completions, 1);
    EXPECT_FLOAT_EQ(ZAngle(s), 15);
}

TEST(TweenTest, EachKindDrivesItsValueFromWhereItStartsToExactlyItsTarget) {
    using Values = std::array<float, 4>;
    // `set` puts the start value in place, `make` starts a tween of one second and `read` fetches
    // the result. Channels a row does not use are 0 throughout, so all four can be compared alike.
    struct Case {
        const char* name;
        Values from;
        Values to;
        std::function<void(Scene&, const Values&)> set;
        std::function<Values(Scene&)> read;
        std::function<TweenRef(Scene&, const Values&)> make;
    };
    const Case cases[] = {
        {"move (world position under a moved parent)",
         {4, 5, 0, 0},
         {-2, 9, 0, 0},
         [](Scene& s, const Values& v) {
             s.transform.SetPosition({v[0], v[1]});
         },
         [](Scene& s) -> Values {
             const Vector3 p = s.transform.Position();
             return {p.x, p.y, p.z, 0};
         },
         [](Scene& s, const Values& v) {
             return s.tweens.Move(s.transform, {v[0], v[1]}, 1);
         }},
        {"scale",
         {1, 1, 1, 0},
         {2, 0.5f, 3, 0},
         [](Scene& s, const Values& v) {
             s.transform.SetLocalScale({v[0], v[1], v[2]});
         },
         [](Scene& s) -> Values {
             const Vector3 p = s.transform.LocalScale();
             return {p.x, p.y, p.z, 0};
         },
         [](Scene& s, const Values& v) {
             return s.tweens.Scale(s.transform, {v[0], v[1], v[2]}, 1);
         }},
        {"fade",
         {1, 0, 0, 0},
         {0.2f, 0, 0, 0},
         [](Scene& s, const Values& v) { s.obj.GetComponent<CanvasGroup>()->SetAlpha(v[0]); },
         [](Scene& s) -> Values {
             return {s.obj.GetComponent<CanvasGroup>()->Alpha(), 0, 0, 0};
         },
         [](Scene& s, const Values& v) {
             return s.tweens.Fade(*s.obj.GetComponent<CanvasGroup>(), v[0], 1);
         }},
        {"color (all four channels)",
         {1, 0.5f, 0, 1},
         {0, 1, 0.5f, 0.25f},
         [](Scene& s, const Values& v) {
             s.obj.GetComponent<Image>()->SetColor({v[0], v[1], v[2], v[3]});
         },
         [](Scene& s) -> Values {
             const Color c = s.obj.GetComponent<Image>()->GetColor();
             return {c.r, c.g, c.b, c.a};
         },
         [](Scene& s, const Values& v) {
             return s.tweens.Color(*s.obj.GetComponent<Image>(), {v[0], v[1], v[2], v[3]}, 1);
         }},
        {"anchored position",
         {-100, 40, 0, 0},
         {300, -60, 0, 0},
         [](Scene& s, const Values& v) {
             s.obj.GetComponent<RectTransform>()->SetAnchoredPosition({v[0], v[1]});
         },
         [](Scene& s) -> Values {
             const Vector2 p = s.obj.GetComponent<RectTransform>()->AnchoredPosition();
             return {p.x, p.y, 0, 0};
         },
         [](Scene& s, const Values& v) {
             return s.tweens.AnchorPos(*s.obj.GetComponent<RectTransform>(), {v[0], v[1]}, 1);
         }},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        SceneObject& parent = s.engine.CreateObject("board");
        // The offset makes local and world positions differ, so a move that wrote the local
        // position would miss its target. The parent is attached before `set` runs, so the start
        // value is a world position too.
        parent.GetTransform().SetPosition({10, -3});
        s.obj.SetParent(&parent);
        s.obj.AddComponent<CanvasGroup>();
        s.obj.AddComponent<Image>();
        s.obj.AddComponent<RectTransform>();
        c.set(s, c.from);
        // Linear easing makes the value at half time the plain average: x from 4 to -2 must read
        // 1.
        c.make(s, c.to).SetEase(Ease::Linear);

        s.Seconds(0.5f);
        Values now = c.read(s);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(now[i], (c.from[i] + c.to[i]) / 2, 1e-3f) << i;
        s.Seconds(0.5f);
        now = c.read(s);
        // At the end the tolerance shrinks to float equality, because completing writes the target
        // instead of an interpolated value.
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(now[i], c.to[i]) << i;
    }
}

TEST(TweenTest, AnchorPosYLeavesXToWhoeverElseSetsIt) {
    Scene s;
    auto& rect = s.obj.AddComponent<RectTransform>();
    rect.SetAnchoredPosition({5, 0});
    s.tweens.AnchorPosY(rect, 100, 0.5f);
    s.Seconds(0.2f);
    // Changes x in mid-tween and hands y back as it was. A tween that had stored the whole
    // position at its start would put x back to 5.
    rect.SetAnchoredPosition({-7, rect.AnchoredPosition().y});
    s.Seconds(0.3f);
    EXPECT_EQ(rect.AnchoredPosition(), Vector2(-7, 100));
}

TEST(TweenTest, RotationTurnsEachAxisTheShorterWayRound) {
    struct Case {
        Vector3 from;
        Vector3 to;
        Vector3 halfway;  // as an angle in [0, 360)
    };
    const Case cases[] = {
        {{0, 0, 350}, {0, 0, 10}, {0, 0, 0}},      {{0, 0, 10}, {0, 0, 350}, {0, 0, 0}},
        {{0, 0, 0}, {0, 0, 270}, {0, 0, 315}},     {{0, 0, -170}, {0, 0, 170}, {0, 0, 180}},
        {{20, 0, 90}, {340, 40, 90}, {0, 20, 90}},
    };
    // fmod keeps the sign, so a negative angle needs a full turn added. Going from 0 to 270 turns
    // by -90, which is -45 halfway and wraps to 315.
    const auto wrap = [](float a) {
        const float w = std::fmod(a, 360.0f);
        return w < 0 ? w + 360 : w;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.z << " -> " << c.to.z);
        Scene s;
        s.transform.SetLocalEulerAngles(c.from);
        s.tweens.Rotate(s.transform, c.to, 1).SetEase(Ease::Linear);
        s.Seconds(0.5f);
        const Vector3 e = s.transform.LocalEulerAngles();
        const float got[] = {wrap(e.x), wrap(e.y), wrap(e.z)};
        const float want[] = {c.halfway.x, c.halfway.y, c.halfway.z};
        for (int i = 0; i < 3; ++i) {
            // 0 and 360 name the same angle.
            const float diff = std::fmod(std::fabs(got[i] - want[i]), 360.0f);
            // Measures the gap the shorter way round: 359.99 against 0 differs by 359.99 one way
            // but by 0.01 the other.
            EXPECT_LT(std::min(diff, 360 - diff), 0.05f) << "axis " << i;
        }
        s.Seconds(0.5f);
        // From 350 to 10 the interpolation heads for 370, yet the finished tween must read exactly
        // 10. The angles are compared without wrapping to catch that.
        EXPECT_EQ(s.transform.LocalEulerAngles(), c.to);
    }
}

TEST(TweenTest, LoopsEndOnTheRightValueAfterTheirLastCycle) {
    struct Case {
        int loops;
        LoopType type;
        bool endsAtStart;
    };
    const Case cases[] = {
        {1, LoopType::Restart, false}, {3, LoopType::Restart, false}, {2, LoopType::Yoyo, true},
        {3, LoopType::Yoyo, false},    {4, LoopType::Yoyo, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.loops << (c.type == LoopType::Yoyo ? " yoyo" : ""));
        Scene s;
        s.transform.SetLocalScale({1, 1, 1});
        int completions = 0;
        s.tweens.Scale(s.transform, {2, 2, 2}, 0.25f).SetLoops(c.loops, c.type).OnComplete([&] {
            ++completions;
        });
        // Stops one frame short of the end. Three cycles of 0.25 s are 45 frames, so nothing may
        // have completed after 44, and the next frame must do it.
        s.run.Frames(FramesFor(0.25f * c.loops) - 1);
        EXPECT_EQ(completions, 0);
        s.run.Frames(1);
        EXPECT_EQ(completions, 1);
        // An even number of yoyo cycles ends on the way back, at scale 1; the other rows end at
        // scale 2.
        EXPECT_EQ(s.transform.LocalScale(), c.endsAtStart ? Vector3(1, 1, 1) : Vector3(2, 2, 2));
    }
}

TEST(TweenTest, CompletesOnTheFrameItsTimeRunsOutWhateverTheFrameLength) {
    // Float frame steps may add up to a hair under the duration; that frame still ends it.
    struct Case {
        float dt;
        float duration;
        int loops;
    };
    const Case cases[] = {
        {0.1f, 0.3f, 1}, {1 / 60.f, 0.4f, 1}, {1 / 30.f, 0.7f, 1}, {0.1f, 0.1f, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dt << " x " << c.duration);
        Scene s;
        s.run.SetFrameSeconds(c.dt);
        int completions = 0;
        s.tweens.Move(s.transform, {1, 0}, c.duration).SetLoops(c.loops).OnComplete([&] {
            ++completions;
        });
        // Uses the row's own frame length, since FramesFor assumes kDt: 0.7 s at 30 frames a
        // second is 21 frames, and three cycles of 0.1 s at 0.1 s a frame are 3.
        const int frames = static_cast<int>(std::lround(c.duration * c.loops / c.dt));
        // Completing a frame early would be as wrong as a frame late, so both sides of the
        // boundary are checked.
        s.run.Frames(frames - 1);
        EXPECT_EQ(completions, 0);
        s.run.Frames(1);
        EXPECT_EQ(completions, 1);
    }
}

TEST(TweenTest, EndlessLoopsNeverComplete) {
    for (LoopType type : {LoopType::Restart, LoopType::Yoyo}) {
        Scene s;
        bool completed = false;
        s.tweens.Move(s.transform, {1, 0}, 0.1f).SetLoops(-1, type).OnComplete([&] {
            completed = true;
        });
        // 603 frames at 6 frames a cycle make 100 full cycles and 3 frames. Cycle 100 is even, so
        // the yoyo is on its way out as well and the same bounds suit both loop types.
        s.Seconds(10.05f);
        EXPECT_FALSE(completed);
        EXPECT_TRUE(s.tweens.IsTweening(&s.transform));
        // Half a cycle past a whole number of cycles: on the way, not parked at either end.
        EXPECT_GT(s.transform.Position().x, 0.1f);
        EXPECT_LT(s.transform.Position().x, 0.9f);
    }
}

TEST(TweenTest, KillStopsWhereItIsWithoutTheEndValueOrTheCallback) {
    Scene s;
    bool completed = false;
    TweenRef move = s.tweens.Move(s.transform, {10, 0}, 1).OnComplete([&] { completed = true; });
    s.tweens.Scale(s.transform, {3, 3, 3}, 1);
    s.Seconds(0.5f);
    const Vector3 stoppedAt = s.transform.Position();
    ASSERT_GT(stoppedAt.x, 0);
    ASSERT_LT(stoppedAt.x, 10);

    // The move and the scale are both keyed on this Transform, so both are counted.
    EXPECT_EQ(s.tweens.KillTweens(&s.transform), 2);
    EXPECT_FALSE(s.tweens.IsTweening(&s.transform));
    EXPECT_FALSE(move.IsActive());
    // Runs past the moment the move would have completed, so a late write or callback would show.
    s.Seconds(1);
    EXPECT_EQ(s.transform.Position(), stoppedAt);
    EXPECT_FALSE(completed);
    EXPECT_EQ(s.tweens.KillTweens(&s.transform), 0);
}

TEST(TweenTest, KillByIdStopsOnlyThatTween) {
    Scene s;
    TweenRef move = s.tweens.Move(s.transform, {10, 0}, 1);
    s.tweens.Scale(s.transform, {3, 3, 3}, 1);
    s.Seconds(0.5f);
    const Vector3 stoppedAt = s.transform.Position();
    // Both tweens share one target, so the id is all that tells them apart; the scale must still
    // reach its end.
    s.tweens.Kill(move.Id());
    s.Seconds(0.5f);
    EXPECT_EQ(s.transform.Position(), stoppedAt);
    EXPECT_EQ(s.transform.LocalScale(), Vector3(3, 3, 3));
}

TEST(TweenTest, IgnoringTheTimeScaleRunsWhileTheGameIsFrozen) {
    Scene s;
    SceneObject& other = s.engine.CreateObject("other");
    bool freeDone = false;
    s.tweens.Move(s.transform, {4, 0}, 0.5f).SetUpdate(true).OnComplete([&] { freeDone = true; });
    s.tweens.Move(other.GetTransform(), {4, 0}, 0.5f);
    // Set before the first frame, so the second tween gets no game time at all while the first
    // runs on real seconds.
    s.engine.Time().SetTimeScale(0);
    s.Seconds(0.5f);
    EXPECT_TRUE(freeDone);
    EXPECT_EQ(s.transform.Position(), Vector3(4, 0));
    EXPECT_EQ(other.GetTransform().Position(), Vector3(0, 0));

    s.engine.Time().SetTimeScale(1);
    // The frozen tween lost and gained nothing, so it still needs its full half second of game
    // time.
    s.Seconds(0.5f);
    EXPECT_EQ(other.GetTransform().Position(), Vector3(4, 0));
}

TEST(TweenTest, DelayPostponesTheStartAndTheStartValueIsReadWhenItEnds) {
    Scene s;
    s.tweens.Move(s.transform, {10, 0}, 0.5f).SetDelay(0.5f).SetEase(Ease::Linear);
    s.Seconds(0.25f);
    EXPECT_EQ(s.transform.Position(), Vector3(0, 0));
    EXPECT_TRUE(s.tweens.IsTweening(&s.transform));
    // Moved by someone else while the tween still waits: that is where it starts from.
    s.transform.SetPosition({6, 0});
    s.Seconds(0.5f);
    // At 0.75 s the tween is 0.25 s past its delay, halfway from 6 to 10. Had it read its start
    // when it was made, x would be 5.
    EXPECT_NEAR(s.transform.Position().x, 8, 1e-3f);
    s.Seconds(0.25f);
    EXPECT_EQ(s.transform.Position(), Vector3(10, 0));
}

TEST(TweenTest, SwitchedOffObjectsKeepTweening) {
    Scene s;
    bool completed = false;
    s.tweens.Scale(s.transform, {0, 0, 0}, 0.3f).OnComplete([&] { completed = true; });
    // The manager looks at whether the target is alive, not at whether its object is active, so
    // switching the object off changes nothing for the tween.
    s.obj.SetActive(false);
    s.Seconds(0.3f);
    EXPECT_TRUE(completed);
    EXPECT_EQ(s.transform.LocalScale(), Vector3(0, 0, 0));
}

TEST(TweenTest, TweensOfDestroyedTargetsAreDroppedSilently) {
    struct Case {
        const char* name;
        // Starts a tween on something of `victim` and destroys that later via `kill`.
        std::function<void(Scene&, SceneObject& victim, bool* completed)> start;
        std::function<void(Scene&, SceneObject& victim)> kill;
    };
    const auto destroyObject = [](Scene& s, SceneObject& victim) { s.engine.Destroy(victim); };
    const Case cases[] = {
        {"move of a destroyed object",
         [](Scene& s, SceneObject& v, bool* done) {
             s.tweens.Move(v.GetTransform(), {5, 5}, 1).OnComplete([done] { *done = true; });
         },
         destroyObject},
        {"fade of a destroyed child object",
         [](Scene& s, SceneObject& v, bool* done) {
             // The tween is keyed on a component of a child, while the kill destroys the parent;
             // the child's component must be gone with it.
             SceneObject& child = s.engine.CreateObject("child", &v);
             auto& group = child.AddComponent<CanvasGroup>();
             s.tweens.Fade(group, 0, 1).OnComplete([done] { *done = true; });
         },
         destroyObject},
        {"colour of a destroyed component",
         [](Scene& s, SceneObject& v, bool* done) {
             s.tweens.Color(v.AddComponent<Image>(), Color::Clear(), 1).OnComplete([done] {
                 *done = true;
             });
         },
         [](Scene& s, SceneObject& v) { s.engine.Destroy(*v.GetComponent<Image>()); }},
        {"float keyed on a destroyed component",
         [](Scene& s, SceneObject& v, bool* done) {
             auto& rect = v.AddComponent<RectTransform>();
             // Both lambdas hold a reference to the component and would touch it after its
             // destruction if they were called. The life passed alongside is what makes the
             // manager drop the tween first.
             s.tweens
                 .Float(
                     &rect, rect.Life(), [&rect] { return rect.SizeDelta().x; },
                     [&rect](float x) {
                         rect.SetSizeDelta({x, x});
                     },
                     500, 1)
                 .OnComplete([done] { *done = true; });
         },
         [](Scene& s, SceneObject& v) { s.engine.Destroy(*v.GetComponent<RectTransform>()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        SceneObject& victim = s.engine.CreateObject("victim");
        bool completed = false;
        c.start(s, victim, &completed);
        // A survivor made after the victim's tween still runs to its end.
        bool survivorDone = false;
        s.tweens.Move(s.transform, {1, 1}, 1).OnComplete([&] { survivorDone = true; });
        // Destroys the target when its tween is half done; the second that follows runs past the
        // end it would have reached.
        s.Seconds(0.5f);
        c.kill(s, victim);
        s.Seconds(1);
        EXPECT_FALSE(completed);
        EXPECT_TRUE(survivorDone);
        // The dropped tween and the finished survivor must both have left the manager.
        EXPECT_EQ(s.tweens.Count(), 0u);
    }
}

TEST(TweenTest, CompletionCanStartTheNextTweenOnTheSameTarget) {
    Scene s;
    std::vector<std::string> log;
    s.tweens.Move(s.transform, {1, 0}, 0.25f).OnComplete([&] {
        log.push_back("first");
        // The inner callback refers to the test's own locals, not to the outer lambda, so it stays
        // usable after the outer one is gone.
        s.tweens.Move(s.transform, {1, 1}, 0.25f).OnComplete([&] { log.push_back("second"); });
    });
    s.Seconds(0.25f);
    EXPECT_EQ(log, std::vector<std::string>{"first"});
    // Made during the step, the new tween waits for the next frame before moving.
    EXPECT_EQ(s.transform.Position(), Vector3(1, 0));
    EXPECT_TRUE(s.tweens.IsTweening(&s.transform));
    // One frame is enough to show movement. The 15 that follow take the second tween, 15 frames
    // long, past its end.
    s.run.Frames(1);
    EXPECT_GT(s.transform.Position().y, 0);
    s.Seconds(0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(s.transform.Position(), Vector3(1, 1));
}

// Where in a frame a tween is made.
enum class MadeIn { BetweenFrames, Update, TweenCompletion, EndOfFrame };

// Makes, at a chosen step of frame `madeFrame`, a tween and a timed call of the same length,
// and notes the frames they end in.
class Timer : public Component {
  public:
    // Filled in by the test before the frame in which Make is to run. The target may belong to
    // another object than this component's.
    MadeIn where = MadeIn::Update;
    std::uint64_t madeFrame = 0;
    float delay = 0;
    float duration = 0;
    bool unscaled = false;
    Transform* target = nullptr;

    // Frame numbers noted as things happen; an ending that has not come yet reads 0.
    std::uint64_t madeAt = 0;
    std::uint64_t tweenEnded = 0;
    std::uint64_t callEnded = 0;

    void Make() {
        madeAt = Frame();
        GetEngine()
            .Tweens()
            .Move(*target, {1, 0}, duration)
            .SetDelay(delay)
            .SetUpdate(unscaled)
            .OnComplete([this] { tweenEnded = Frame(); });
        // Given the delay and the duration together, so on game time both should end in the same
        // frame.
        Invoke(&Timer::Called, delay + duration);
    }
    void Called() { callEnded = Frame(); }

    // Suspends until the end of the frame it was started in, so Make still notes that frame's
    // number.
    Routine AtEndOfFrame() {
        co_await WaitForEndOfFrame();
        Make();
    }

  protected:
    // Acts in a single frame. The two other places, between frames and in a completion, are
    // outside the component's update, so the test calls Make itself for those.
    void OnUpdate() override {
        if (Frame() != madeFrame) return;
        if (where == MadeIn::Update) Make();
        if (where == MadeIn::EndOfFrame) StartCoroutine(AtEndOfFrame());
    }

  private:
    std::uint64_t Frame() const { return GetEngine().Time().FrameCount(); }
};

TEST(TweenTest, CountsFromTheClockAtTheMomentItWasMadeLikeATimedCall) {
    struct Case {
        MadeIn where;
        float delay;
        bool unscaled;
    };
    const auto name = [](MadeIn where) {
        switch (where) {
            case MadeIn::BetweenFrames:
                return "between frames";
            case MadeIn::Update:
                return "in an update";
            case MadeIn::TweenCompletion:
                return "in a completion in the tweens step";
            case MadeIn::EndOfFrame:
                return "at the end of the frame";
        }
        return "";
    };
    const Case cases[] = {
        {MadeIn::BetweenFrames, 0, false},   {MadeIn::Update, 0, false},
        {MadeIn::TweenCompletion, 0, false}, {MadeIn::EndOfFrame, 0, false},
        {MadeIn::Update, 0.25f, false},      {MadeIn::TweenCompletion, 0.25f, false},
        {MadeIn::EndOfFrame, 0.25f, false},  {MadeIn::Update, 0, true},
        {MadeIn::TweenCompletion, 0, true},  {MadeIn::Update, 0.25f, true},
    };
    constexpr float kDuration = 0.4f;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "made " << name(c.where) << ", delay " << c.delay
                                        << (c.unscaled ? ", unscaled" : ""));
        Scene s;
        // The unscaled rows run the game at half speed; their tweens keep to real seconds.
        if (c.unscaled) s.engine.Time().SetTimeScale(0.5f);
        // The timer sits on an object of its own, so the scale tween that triggers it shares no
        // target with the move being timed.
        Timer& timer = s.engine.CreateObject("timer").AddComponent<Timer>();
        timer.where = c.where;
        timer.madeFrame = 5;
        timer.delay = c.delay;
        timer.duration = kDuration;
        timer.unscaled = c.unscaled;
        timer.target = &s.transform;
        if (c.where == MadeIn::TweenCompletion) {
            // Ends in the tween step of frame 5, where its completion makes the timed pair.
            s.tweens.Scale(timer.GetTransform(), {2, 2, 2}, 5 * kDt)
                .SetUpdate(c.unscaled)
                .OnComplete([&timer] { timer.Make(); });
        }
        s.run.Frames(5);
        // Frame 5 is over and frame 6 has not begun, so the clock still reads 5, as in the other
        // rows.
        if (c.where == MadeIn::BetweenFrames) timer.Make();
        // More than the longest row needs, which is 39 frames for 0.65 s; the surplus lets a late
        // ending show up as a wrong number instead of a missing one.
        s.run.Frames(100);

        ASSERT_EQ(timer.madeAt, 5u);
        // 0.4 s is 24 frames, so the tween must end in frame 29; with the delay it is 39 frames
        // and frame 44.
        const int frames = FramesFor(c.delay + kDuration);
        EXPECT_EQ(timer.tweenEnded, 5u + static_cast<std::uint64_t>(frames));
        // The timed call runs on game time, which goes at half speed in the unscaled rows, so
        // there its end is not expected to match.
        if (!c.unscaled) {
            EXPECT_EQ(timer.tweenEnded, timer.callEnded);
        }
    }
}

TEST(TweenTest, CompletionThatKillsTweensStopsThemBeforeTheyFire) {
    Scene s;
    SceneObject& other = s.engine.CreateObject("other");
    std::vector<std::string> log;
    // All three end in the same frame; the first kills the other two before their turn.
    s.tweens.Fade(s.obj.AddComponent<CanvasGroup>(), 0, 0.25f).OnComplete([&] {
        log.push_back("fade");
        s.tweens.KillTweens(&s.transform);
        s.tweens.KillTweens(&other.GetTransform());
    });
    s.tweens.Scale(s.transform, {2, 2, 2}, 0.25f).OnComplete([&] { log.push_back("scale"); });
    s.tweens.Move(other.GetTransform(), {3, 0}, 0.25f).OnComplete([&] { log.push_back("move"); });
    s.Seconds(0.25f);
    EXPECT_EQ(log, std::vector<std::string>{"fade"});
    EXPECT_EQ(s.tweens.Count(), 0u);
    // Killed in the very frame that would have ended it, the move keeps the value the frame before
    // gave it.
    EXPECT_NE(other.GetTransform().Position(), Vector3(3, 0));
}

TEST(TweenTest, TweensOfOneTargetWriteInTheOrderTheyWereMade) {
    Scene s;
    // Float tweens use the target's address as a key and nothing more, so a plain local will do.
    int key = 0;
    std::vector<std::string> writes;
    const LifeRef life = s.obj.Life();
    // Ten seconds is far longer than the test runs, so none of these completes. The setter copies
    // the tag because the parameter is gone once `make` returns.
    const auto make = [&](std::string tag) {
        return s.tweens.Float(
            &key, life, [] { return 0.0f; }, [&writes, tag](float) { writes.push_back(tag); }, 1,
            10);
    };
    TweenRef a = make("a");
    make("b");
    s.run.Frames(1);
    EXPECT_EQ(writes, (std::vector<std::string>{"a", "b"}));

    // "c" takes the slot "a" left; it still writes after the older "b".
    s.tweens.Kill(a.Id());
    make("c");
    make("d");
    writes.clear();
    // Two frames show that the order also holds from one frame to the next.
    s.run.Frames(2);
    EXPECT_EQ(writes, (std::vector<std::string>{"b", "c", "d", "b", "c", "d"}));
}

TEST(TweenTest, OptionsOnAFinishedTweenDoNothingEvenWhenItsSlotIsReused) {
    Scene s;
    // The step that completes this tween also frees its slot, so the scale tween made below takes
    // the same slot under a higher generation.
    TweenRef old = s.tweens.Move(s.transform, {1, 0}, 0.1f);
    s.Seconds(0.1f);
    ASSERT_FALSE(old.IsActive());

    bool newerDone = false;
    bool oldCallback = false;
    s.tweens.Scale(s.transform, {2, 2, 2}, 0.1f).OnComplete([&] { newerDone = true; });
    // If the old ref reached the newer tween, that one would loop for ever, wait 5 s and lose its
    // callback, and the checks below would fail.
    old.SetLoops(-1).SetDelay(5).OnComplete([&] { oldCallback = true; });
    s.Seconds(0.1f);
    EXPECT_TRUE(newerDone);
    EXPECT_FALSE(oldCallback);
    EXPECT_EQ(s.transform.LocalScale(), Vector3(2, 2, 2));
    EXPECT_EQ(s.transform.Position(), Vector3(1, 0));
}

TEST(TweenTest, SteppingRunningTweensAllocatesNothing) {
#if !defined(LUMORA_COUNTS_ALLOCATIONS)
    GTEST_SKIP() << "allocations are not counted in sanitizer builds";
#endif
    Scene s;
    auto& group = s.obj.AddComponent<CanvasGroup>();
    // Makes 150 endless tweens, with and without a callback or a delay, so none completes or is
    // swept during the count.
    for (int i = 0; i < 50; ++i) {
        s.tweens.Move(s.transform, {1, 2}, 1).SetLoops(-1, LoopType::Yoyo);
        s.tweens.Rotate(s.transform, {0, 0, 90}, 1).SetLoops(-1).OnComplete([] {});
        // The delay runs out at about frame 30, inside the measured loop, so starting a tween is
        // covered by the count as well.
        s.tweens.Fade(group, 0, 1).SetDelay(0.5f).SetLoops(-1);
    }
    // The tweens step alone, on a clock moved on a frame at a time.
    const auto step = [&s] {
        // Step takes its seconds and frame number from the clock. If the clock stood still, the
        // tweens would count as made in the present frame and be skipped.
        s.engine.Time().Advance(kDt);
        s.tweens.Step();
    };
    // One uncounted step starts the tweens that have no delay before measuring begins.
    step();

    g_allocations = 0;
    g_countAllocations = true;
    for (int i = 0; i < 120; ++i) step();
    // Switched off before the check, as the test library may allocate for itself.
    g_countAllocations = false;
    EXPECT_EQ(g_allocations, 0);
    // Shows that the loop really had all the tweens to step, so a count of 0 is not the result of
    // an empty manager.
    EXPECT_EQ(s.tweens.Count(), 150u);
}

}  // namespace
}  // namespace engine
