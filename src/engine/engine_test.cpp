/*
 * Builds small scenes, steps engines by hand and compares what components recorded with the
 * expected order or clock time. Recorder turns each lifecycle callback into a string in a trace
 * owned by the test; OrderProbe adds one entry per kind of deferred work, and OneSecondOfEach
 * stamps when each kind of one-second wait ends. Tests that compare traces clear them after setup,
 * so an expected list holds only what came later. Where many frames are needed, a FrameRunner
 * steps them and reports how many it ran.
 */
#include "engine/engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/frame_runner.h"
#include "engine/memory_prefs_backend.h"
#include "engine/tween.h"

namespace engine {
namespace {

using Trace = std::vector<std::string>;

// Records every lifecycle callback, tagged with its name.
class Recorder : public Component {
  public:
    Recorder(Trace& trace, std::string tag) : _trace(trace), _tag(std::move(tag)) {}
    // Public because OrderProbe takes the address &Recorder::Tick, which the language refuses in a
    // derived class when the member is protected and named through the base.
    void Tick() { _trace.push_back(_tag + ".call"); }

  protected:
    void OnCreate() override { _trace.push_back(_tag + ".create"); }
    void OnStart() override { _trace.push_back(_tag + ".start"); }
    void OnUpdate() override { _trace.push_back(_tag + ".update"); }
    void OnEnable() override { _trace.push_back(_tag + ".enable"); }
    void OnDisable() override { _trace.push_back(_tag + ".disable"); }
    void OnDestroy() override { _trace.push_back(_tag + ".destroy"); }

    // Shared by the recorders of one test, so the order of calls across different components shows
    // as well as the order within one.
    Trace& _trace;
    std::string _tag;
};

// Sets up one of each kind of deferred work in its first frame and records when each runs.
class OrderProbe : public Recorder {
  public:
    using Recorder::Recorder;

  protected:
    void OnStart() override {
        Recorder::OnStart();
        // A zero delay does not run in the same frame: a call made during a frame first runs in
        // the next, which puts "probe.call" in the traced second frame.
        Invoke(&Recorder::Tick, 0.0f);
        StartCoroutine(NextFrameThenLog());
        StartCoroutine(EndOfFrameLog());
        // Made in this frame, it first advances in the next, the traced second frame, which
        // its half a frame of length does not outlast.
        GetEngine().Tweens().Scale(GetTransform(), {2, 2, 2}, 0.5f / 60).OnComplete([this] {
            _trace.push_back("tween");
        });
    }
    // Replaces Recorder's version without calling it, so the probe logs a bare "update" and no
    // "probe.update".
    void OnUpdate() override {
        if (GetEngine().Time().FrameCount() == 2) _trace.push_back("update");
    }

  private:
    Routine NextFrameThenLog() {
        co_await NextFrame();
        _trace.push_back("routine");
    }
    Routine EndOfFrameLog() {
        // Carries the routine into the second frame; the wait after it then ends in that same
        // frame, once the tweens are done.
        co_await NextFrame();
        co_await WaitForEndOfFrame();
        _trace.push_back("end-of-frame");
    }
};

// The first frame runs OnStart and sets up the deferred work; only the second frame is compared,
// so each entry there stands for one step of the frame order.
TEST(EngineTest, RunsEachStepOfAFrameInTheFixedOrder) {
    Engine engine;
    Trace trace;
    SceneObject& obj = engine.CreateObject("probe");
    // Added before the doomed recorder, and updates follow creation order, so "update" must come
    // before "doomed.update".
    obj.AddComponent<OrderProbe>(trace, "probe");
    SceneObject& doomed = engine.CreateObject("doomed");
    doomed.AddComponent<Recorder>(trace, "doomed");
    engine.SetRenderHook([&](Engine& e) {
        if (e.Time().FrameCount() == 2) trace.push_back("render");
    });

    engine.Frame(1 / 60.f);
    trace.clear();
    // Queued before the frame starts, yet the object still gets its update in that frame; its
    // disable and destroy calls come only after the end-of-frame routines and before the render
    // hook.
    engine.Destroy(doomed);
    engine.Frame(1 / 60.f);

    const Trace expected = {"update",       "doomed.update",  "probe.call",     "routine", "tween",
                            "end-of-frame", "doomed.disable", "doomed.destroy", "render"};
    EXPECT_EQ(trace, expected);
}

// Adding a component to an inactive object calls nothing, not even OnCreate; creation is put off
// until the object is first switched on.
TEST(EngineTest, LifecycleFollowsActivation) {
    struct Case {
        const char* name;
        bool startActive;
        Trace afterAdd;
        Trace afterActivateAndFrame;
    };
    const Case cases[] = {
        {"active object", true, {"c.create", "c.enable"}, {"c.start", "c.update"}},
        {"inactive object", false, {}, {"c.create", "c.enable", "c.start", "c.update"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        Trace trace;
        SceneObject& obj = engine.CreateObject("o", nullptr, c.startActive);
        obj.AddComponent<Recorder>(trace, "c");
        EXPECT_EQ(trace, c.afterAdd);
        trace.clear();
        // Changes nothing for the object that is already active, which is why its row expects no
        // second "c.enable". For the inactive one it brings create and enable at once, and the
        // frame then adds start and update.
        obj.SetActive(true);
        engine.Frame(1 / 60.f);
        EXPECT_EQ(trace, c.afterActivateAndFrame);
    }
}

// The component on "off" stays silent through both switches, because its object's own flag keeps
// it inactive whatever the parent does.
TEST(EngineTest, SwitchingAParentOffDisablesActiveDescendantsOnly) {
    Engine engine;
    Trace trace;
    SceneObject& root = engine.CreateObject("root");
    SceneObject& on = engine.CreateObject("on", &root);
    SceneObject& off = engine.CreateObject("off", &root, false);
    on.AddComponent<Recorder>(trace, "on");
    off.AddComponent<Recorder>(trace, "off");
    trace.clear();

    root.SetActive(false);
    EXPECT_EQ(trace, (Trace{"on.disable"}));
    EXPECT_FALSE(on.ActiveInHierarchy());
    // The child's own flag survives the parent's switch; that is what lets it come back by itself
    // when the parent is switched on again.
    EXPECT_TRUE(on.ActiveSelf());

    trace.clear();
    root.SetActive(true);
    EXPECT_EQ(trace, (Trace{"on.enable"}));
}

TEST(EngineTest, DisabledComponentGetsNoUpdateAndStartsOnceWhenEnabled) {
    Engine engine;
    Trace trace;
    auto& rec = engine.CreateObject("o").AddComponent<Recorder>(trace, "c");
    rec.SetEnabled(false);
    // Drops the create, enable and disable entries made while setting up, so an empty trace after
    // the frame means neither start nor update ran.
    trace.clear();
    engine.Frame(1 / 60.f);
    EXPECT_TRUE(trace.empty());

    rec.SetEnabled(true);
    engine.Frame(1 / 60.f);
    // Switching off and on between frames gives a disable and an enable at once, but no second
    // "c.start": a component starts once in its life.
    rec.SetEnabled(false);
    rec.SetEnabled(true);
    engine.Frame(1 / 60.f);
    EXPECT_EQ(trace,
              (Trace{"c.enable", "c.start", "c.update", "c.disable", "c.enable", "c.update"}));
}

TEST(EngineTest, DestroyedObjectReadsAsAbsentThroughEveryHandle) {
    Engine engine;
    Trace trace;
    SceneObject& parent = engine.CreateObject("parent");
    SceneObject& child = engine.CreateObject("child", &parent);
    auto& rec = child.AddComponent<Recorder>(trace, "c");
    Handle<SceneObject> parentHandle = &parent;
    Handle<SceneObject> childHandle = &child;
    Handle<Recorder> recHandle = &rec;
    // Handles converted to a base type or copied must empty along with the one they came from, so
    // both kinds are made before the destroy.
    Handle<Component> baseHandle = recHandle;
    Handle<Recorder> copy = recHandle;

    // Only the parent is queued; the child and its component must go with it.
    engine.Destroy(parent);
    // Destruction waits for the destroy step: still present during this frame.
    EXPECT_TRUE(parentHandle);
    engine.Frame(1 / 60.f);

    EXPECT_FALSE(parentHandle);
    EXPECT_FALSE(childHandle);
    EXPECT_FALSE(recHandle);
    EXPECT_FALSE(baseHandle);
    EXPECT_TRUE(copy == nullptr);
    EXPECT_EQ(recHandle.Get(), nullptr);
    EXPECT_EQ(engine.ObjectCount(), 0u);
    EXPECT_EQ(engine.FindObject("child"), nullptr);
}

TEST(EngineTest, DestroyingOneComponentKeepsTheObject) {
    Engine engine;
    Trace trace;
    SceneObject& obj = engine.CreateObject("o");
    Handle<Recorder> a = &obj.AddComponent<Recorder>(trace, "a");
    Handle<Recorder> b = &obj.AddComponent<Recorder>(trace, "b");
    engine.Destroy(*a);
    engine.Frame(1 / 60.f);
    EXPECT_FALSE(a);
    EXPECT_TRUE(b);
    // The destroyed component was added first, so a lookup that still saw it would return it
    // instead of the second.
    EXPECT_EQ(obj.GetComponent<Recorder>(), b.Get());
}

TEST(EngineTest, TransformComposesParentPositionRotationAndScale) {
    Engine engine;
    SceneObject& parent = engine.CreateObject("p");
    SceneObject& child = engine.CreateObject("c", &parent);
    parent.GetTransform().SetLocalPosition({1, 2, 0});
    parent.GetTransform().SetLocalScale({2, 2, 1});
    parent.GetTransform().SetLocalEulerAngles({0, 0, 90});
    child.GetTransform().SetLocalPosition({1, 0, 0});

    // The child's (1, 0) is scaled by 2 to (2, 0), turned 90 degrees to (0, 2), then moved by the
    // parent's (1, 2) to give (1, 4).
    const Vector3 world = child.GetTransform().Position();
    EXPECT_NEAR(world.x, 1, 1e-5);
    EXPECT_NEAR(world.y, 4, 1e-5);

    // Setting a world position runs the parent's transform backwards: (5, 5) less (1, 2) is (4,
    // 3), turned back is (3, -4), halved is (1.5, -2). The local x is therefore 1.5 until the
    // parent is dropped, and 5 after.
    child.GetTransform().SetPosition({5, 5, 0});
    const Vector3 back = child.GetTransform().Position();
    EXPECT_NEAR(back.x, 5, 1e-5);
    EXPECT_NEAR(back.y, 5, 1e-5);

    // Re-parenting keeps the world position.
    child.SetParent(nullptr);
    EXPECT_NEAR(child.GetTransform().LocalPosition().x, 5, 1e-5);
}

TEST(EngineTest, PauseFocusLossAndQuitFlushThePreferenceStore) {
    // Shared with the backend, so the test can read what was really written without going through
    // the store.
    auto disk = std::make_shared<MemoryPrefsDisk>();
    EngineConfig config;
    config.prefs = MakeMemoryPrefsBackend(disk);
    Engine engine(std::move(config));
    struct Notice {
        const char* name;
        std::function<void(Engine&)> deliver;
        bool flushes;
    };
    const Notice notices[] = {
        {"resume", [](Engine& e) { e.NotifyPause(false); }, false},
        {"focus gained", [](Engine& e) { e.NotifyFocus(true); }, false},
        {"pause", [](Engine& e) { e.NotifyPause(true); }, true},
        {"focus lost", [](Engine& e) { e.NotifyFocus(false); }, true},
        {"quit", [](Engine& e) { e.NotifyQuit(); }, true},
    };
    int value = 0;
    for (const Notice& n : notices) {
        SCOPED_TRACE(n.name);
        // A new number for each notice, so a value left on disk by an earlier round cannot pass
        // for a fresh flush.
        engine.Prefs().SetInt("k", ++value);
        n.deliver(engine);
        // The count is checked first because operator[] would insert a missing key, and std::get
        // would throw on an entry that holds no int.
        EXPECT_EQ(disk->values.count("k") == 1 && std::get<int>(disk->values["k"]) == value,
                  n.flushes);
        // Writes out what a notice left pending, so the next case starts with nothing unsaved.
        // From then on the key is on disk, and only its value tells whether a notice flushed.
        engine.Prefs().Flush();
    }
}

// Starts one of each timed thing, each lasting one second of its clock, and notes the time of
// its own engine at which each ends.
class OneSecondOfEach : public Component {
  public:
    std::vector<std::pair<std::string, double>> ended;

    // Stamps game time even for the real-time wait, so in an engine at half speed that wait shows
    // as ending half a second after it began.
    void Note(const std::string& what) { ended.emplace_back(what, GetEngine().Time().Time()); }
    void Called() { Note("call"); }

  protected:
    void OnStart() override {
        // All four are started in the same frame and so count from the same clock reading.
        StartCoroutine(GameSecond());
        StartCoroutine(RealSecond());
        Invoke(&OneSecondOfEach::Called, 1.0f);
        GetEngine().Tweens().Move(GetTransform(), {1, 0, 0}, 1.0f).OnComplete([this] {
            Note("tween");
        });
    }

  private:
    Routine GameSecond() {
        co_await WaitForSeconds(1.0f);
        Note("game wait");
    }
    Routine RealSecond() {
        co_await WaitForSecondsRealtime(1.0f);
        Note("real wait");
    }
};

// Under a cover only real time passes: what runs on game time waits and ends as long after the
// cover as it had left when the cover came.
TEST(EngineTest, ACoverHoldsGameTimeWhileRealTimeRunsOn) {
    Engine engine;
    FrameRunner runner(engine);
    auto& each = engine.CreateObject("each").AddComponent<OneSecondOfEach>();
    runner.Seconds(0.5f);
    bool up = true;
    // The engine asks the callback each frame, so changing the flag raises or lifts the cover
    // without touching the registration.
    Registration cover = engine.Covers().Add(ScreenCovers::Kind::Outside, [&up] { return up; });
    const double heldAt = engine.Time().TimePrecise();
    const float movedTo = each.GetTransform().LocalPosition().x;
    // Seconds counts the real time of held frames, so it ends under a cover.
    EXPECT_EQ(runner.Seconds(2.0f), 120);
    EXPECT_TRUE(engine.Time().Held());
    EXPECT_EQ(engine.Time().TimePrecise(), heldAt);
    EXPECT_EQ(engine.Time().DeltaTime(), 0.0f);
    // The cover lasts from 0.5 to 2.5 real seconds and the real wait ends at about 1.02, so it
    // alone finishes underneath.
    ASSERT_EQ(each.ended.size(), 1u);
    EXPECT_EQ(each.ended[0].first, "real wait");
    EXPECT_EQ(each.GetTransform().LocalPosition().x, movedTo);

    up = false;
    // The game-time items began at 1/60 and were held at 0.5, leaving about 0.52 seconds to run;
    // 0.6 is enough to end them.
    runner.Seconds(0.6f);
    EXPECT_FALSE(engine.Time().Held());
    ASSERT_EQ(each.ended.size(), 4u);
    for (const auto& [what, at] : each.ended) {
        if (what != "real wait") {
            EXPECT_NEAR(at, 1.0 + 1 / 60.0, 0.02) << what;
        }
    }
    // Real time includes the covered stretch: 0.5 + 2.0 + 0.6 = 3.1.
    EXPECT_NEAR(engine.Time().RealtimePrecise(), 3.1, 0.02);
}

TEST(EngineTest, TwoEnginesRunSideBySideOnTheirOwnClocksAndEndInEitherOrder) {
    for (bool firstEndsFirst : {true, false}) {
        SCOPED_TRACE(firstEndsFirst ? "first made ends first" : "last made ends first");
        auto a = std::make_unique<Engine>();
        auto b = std::make_unique<Engine>();
        // b is far ahead and runs at half speed, so a wait read off the wrong clock shows.
        FrameRunner(*b).Seconds(100.0f);
        b->Time().SetTimeScale(0.5f);
        auto& inA = a->CreateObject("a").AddComponent<OneSecondOfEach>();
        auto& inB = b->CreateObject("b").AddComponent<OneSecondOfEach>();
        const double bStart = b->Time().TimePrecise();
        // Interleaved frames: a at 60 a second, b at 30.
        for (int frame = 0; frame < 150; ++frame) {
            a->Frame(1 / 60.f);
            // Both engines pass 2.5 real seconds: 150 frames of 1/60 and 75 of 1/30. For b that is
            // 1.25 game seconds, enough for its one-second items to end.
            if (frame % 2 == 0) b->Frame(1 / 30.f);
        }
        // An item that never ended is not in the list and gives false, so it fails like one that
        // ended at the wrong time.
        auto endsNear = [](const OneSecondOfEach& c, const char* what, double at) {
            for (const auto& [name, time] : c.ended)
                if (name == what) return std::abs(time - at) < 0.04;
            return false;
        };
        // a starts at its first frame (1/60 s) and runs at full speed.
        for (const char* what : {"game wait", "real wait", "call", "tween"})
            EXPECT_TRUE(endsNear(inA, what, 1 / 60.0 + 1.0)) << what;
        // b's game clock runs at half speed: a real second is half a game second there.
        const double bFirst = bStart + 0.5 / 30;
        for (const char* what : {"game wait", "call", "tween"})
            EXPECT_TRUE(endsNear(inB, what, bFirst + 1.0)) << what;
        EXPECT_TRUE(endsNear(inB, "real wait", bFirst + 0.5)) << "real wait";

        // The one left keeps running after the other is gone.
        std::unique_ptr<Engine>& gone = firstEndsFirst ? a : b;
        std::unique_ptr<Engine>& left = firstEndsFirst ? b : a;
        gone.reset();
        OneSecondOfEach& again = left->CreateObject("again").AddComponent<OneSecondOfEach>();
        // Three real seconds are only 1.5 game seconds when b is the one left, still enough for
        // all four items to end.
        FrameRunner(*left).Seconds(3.0f);
        EXPECT_EQ(again.ended.size(), 4u);
        left.reset();
    }
}

TEST(FrameRunnerTest, SecondsRunsOnRealTimeWhenTheGameIsFrozen) {
    Engine engine;
    FrameRunner runner(engine);
    EXPECT_EQ(runner.Seconds(1.0f), 60);
    engine.Time().SetTimeScale(0);
    // With the scale at zero game time stands at 1.0, so the 30 frames can only have been counted
    // from real time.
    EXPECT_EQ(runner.Seconds(0.5f), 30);
    EXPECT_NEAR(engine.Time().Time(), 1.0f, 1e-4);
}

}  // namespace
}  // namespace engine
