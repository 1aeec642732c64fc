#include "engine/routine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/frame_runner.h"

namespace engine {
namespace {

constexpr float kDt = 1 / 60.f;

class Host : public Component {
  public:
    std::vector<std::string> log;
    int ticks = 0;

    void Tick() { ++ticks; }

    Routine WaitGame(float s) {
        log.push_back("before");
        co_await WaitForSeconds(s);
        log.push_back("after");
    }
    Routine WaitReal(float s) {
        co_await WaitForSecondsRealtime(s);
        log.push_back("real");
    }
    Routine Inner() {
        log.push_back("inner-start");
        co_await NextFrame();
        log.push_back("inner-end");
    }
    Routine Outer() {
        log.push_back("outer-start");
        co_await Inner();
        log.push_back("outer-end");
    }
    Routine Immediate() {
        log.push_back("immediate");
        co_return;
    }
    Routine AwaitsImmediate() {
        co_await Immediate();
        log.push_back("after-immediate");
    }
    Routine Until(const bool* flag) {
        co_await WaitUntil([flag] { return *flag; });
        log.push_back("until");
    }
    Routine SwitchesOwnObjectOff() {
        co_await NextFrame();
        Object().SetActive(false);
        log.push_back("still-here");
        co_await NextFrame();
        log.push_back("never");
    }
};

struct Fixture {
    Engine engine;
    FrameRunner run{engine, kDt};
    SceneObject& obj = engine.CreateObject("host");
    Host& host = obj.AddComponent<Host>();
};

TEST(RoutineTest, StartRunsUpToTheFirstWait) {
    Fixture f;
    f.host.StartCoroutine(f.host.WaitGame(0.1f));
    EXPECT_EQ(f.host.log, (std::vector<std::string>{"before"}));
}

TEST(RoutineTest, GameSecondsWaitFollowsTheTimeScaleAndRealSecondsDoNot) {
    Fixture f;
    f.host.StartCoroutine(f.host.WaitGame(0.5f));
    f.host.StartCoroutine(f.host.WaitReal(0.5f));
    f.engine.Time().SetTimeScale(0);
    f.run.Frames(60);
    EXPECT_EQ(f.host.log, (std::vector<std::string>{"before", "real"}));

    f.engine.Time().SetTimeScale(1);
    f.run.Frames(29);
    EXPECT_EQ(f.host.log.size(), 2u);
    f.run.Frames(2);
    EXPECT_EQ(f.host.log.back(), "after");
}

TEST(RoutineTest, WaitForSecondsResumesOnTheFirstFrameAtOrPastTheTime) {
    Fixture f;
    f.host.StartCoroutine(f.host.WaitGame(0.51f));
    // 0.51 s at 60 frames a second: frame 31 is the first at or past it (0.5167 s).
    f.run.Frames(30);
    EXPECT_EQ(f.host.log.size(), 1u);
    f.run.Frames(1);
    EXPECT_EQ(f.host.log.back(), "after");
}

TEST(RoutineTest, AwaitingARoutineResumesWhenItEnds) {
    Fixture f;
    f.host.StartCoroutine(f.host.Outer());
    EXPECT_EQ(f.host.log, (std::vector<std::string>{"outer-start", "inner-start"}));
    f.run.Frames(1);
    EXPECT_EQ(f.host.log,
              (std::vector<std::string>{"outer-start", "inner-start", "inner-end", "outer-end"}));

    f.host.log.clear();
    EXPECT_EQ(f.host.StartCoroutine(f.host.AwaitsImmediate()), 0u);
    EXPECT_EQ(f.host.log, (std::vector<std::string>{"immediate", "after-immediate"}));
}

TEST(RoutineTest, WaitUntilChecksEachLaterFrame) {
    Fixture f;
    bool flag = true;
    f.host.StartCoroutine(f.host.Until(&flag));
    EXPECT_TRUE(f.host.log.empty());  // never resumes in the frame it started
    flag = false;
    f.run.Frames(3);
    EXPECT_TRUE(f.host.log.empty());
    flag = true;
    f.run.Frames(1);
    EXPECT_EQ(f.host.log, (std::vector<std::string>{"until"}));
}

TEST(RoutineTest, StopsWhenItsObjectIsSwitchedOffOrDestroyed) {
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "switched off");
        Fixture f;
        f.host.StartCoroutine(f.host.Outer());
        f.host.StartCoroutine(f.host.WaitGame(0.1f));
        if (destroy)
            f.engine.Destroy(f.obj);
        else
            f.obj.SetActive(false);
        f.run.Frames(1);
        EXPECT_EQ(f.engine.Routines().Count(), 0u);
        if (!destroy) {
            EXPECT_EQ(f.host.log,
                      (std::vector<std::string>{"outer-start", "inner-start", "before"}));
            f.obj.SetActive(true);
            f.run.Frames(30);
            EXPECT_EQ(f.host.log.size(), 3u);  // switching back on does not revive them
        }
    }
}

TEST(RoutineTest, RoutineThatSwitchesItsOwnObjectOffEndsAtItsNextWait) {
    Fixture f;
    f.host.StartCoroutine(f.host.SwitchesOwnObjectOff());
    f.run.Frames(5);
    EXPECT_EQ(f.host.log, (std::vector<std::string>{"still-here"}));
    EXPECT_EQ(f.engine.Routines().Count(), 0u);
}

TEST(RoutineTest, StartingOnASwitchedOffObjectDoesNothing) {
    Fixture f;
    f.obj.SetActive(false);
    EXPECT_EQ(f.host.StartCoroutine(f.host.WaitGame(0.1f)), 0u);
    EXPECT_TRUE(f.host.log.empty());
}

TEST(RoutineTest, StopCoroutineEndsJustThatRoutine) {
    Fixture f;
    RoutineId a = f.host.StartCoroutine(f.host.WaitGame(0.1f));
    f.host.StartCoroutine(f.host.WaitReal(0.1f));
    f.host.StopCoroutine(a);
    f.run.Frames(10);
    EXPECT_EQ(f.host.log, (std::vector<std::string>{"before", "real"}));
}

TEST(TimedCallsTest, InvokeRunsOnceAfterItsDelayAndRepeatingKeepsItsPeriod) {
    Fixture f;
    f.host.Invoke(&Host::Tick, 0.5f);
    f.run.Seconds(1.0f);
    EXPECT_EQ(f.host.ticks, 1);

    f.host.ticks = 0;
    f.host.InvokeRepeating(&Host::Tick, 10.0f, 15.0f);
    EXPECT_TRUE(f.host.IsInvoking(&Host::Tick));
    f.run.Seconds(9.9f);
    EXPECT_EQ(f.host.ticks, 0);
    f.run.Seconds(0.2f);
    EXPECT_EQ(f.host.ticks, 1);
    f.run.Seconds(30.0f);
    EXPECT_EQ(f.host.ticks, 3);  // at 10, 25 and 40 s

    // A frame longer than the period catches up on every period it passed.
    f.run.SetFrameSeconds(31.0f);
    f.run.Frames(1);
    EXPECT_EQ(f.host.ticks, 5);
}

TEST(TimedCallsTest, CancelAndSwitchingOffStopCalls) {
    Fixture f;
    f.host.InvokeRepeating(&Host::Tick, 0.1f, 0.1f);
    f.host.CancelInvoke(&Host::Tick);
    EXPECT_FALSE(f.host.IsInvoking(&Host::Tick));
    f.run.Seconds(1.0f);
    EXPECT_EQ(f.host.ticks, 0);

    f.host.InvokeRepeating(&Host::Tick, 0.1f, 0.1f);
    f.obj.SetActive(false);
    f.obj.SetActive(true);
    f.run.Seconds(1.0f);
    EXPECT_EQ(f.host.ticks, 0);
    EXPECT_EQ(f.engine.Calls().Count(), 0u);
}

}  // namespace
}  // namespace engine
