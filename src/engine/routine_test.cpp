/*
 * Runs routines and timed calls through a whole engine, one fixed-length frame at a time, and
 * checks what a host component recorded. A test starts work on the host, changes state between
 * frames, advances the frame runner and compares the log or tick count. No time passes between
 * those advances, so an entry logged before the first one comes from the start call itself.
 * Expected moments follow from frame counts at 60 frames a second.
 */
#include "engine/routine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/frame_runner.h"
#include "engine/pending.h"

namespace engine {
namespace {

constexpr float kDt = 1 / 60.f;

class Host : public Component {
  public:
    std::vector<std::string> log;
    int ticks = 0;

    void Tick() { ++ticks; }
    Pending<int> toComplete;
    // Invoke is given a method without arguments, so the value to complete with is fixed here.
    void CompleteWithSeven() { toComplete.Complete(7); }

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
    // Ends without suspending, which lets a test cover a routine that is finished before its
    // starter or awaiter gets control back.
    Routine Immediate() {
        log.push_back("immediate");
        co_return;
    }
    Routine AwaitsImmediate() {
        co_await Immediate();
        log.push_back("after-immediate");
    }
    // The predicate reads through the pointer at each check, so the flag must outlive the routine.
    Routine Until(const bool* flag) {
        co_await WaitUntil([flag] { return *flag; });
        log.push_back("until");
    }
    // Logs the frame number after the await, so the test sees when the routine went on as well as
    // with what value.
    Routine AwaitResult(Pending<int> result) {
        log.push_back("asked");
        const int value = co_await result;
        log.push_back("got " + std::to_string(value) + " in frame " +
                      std::to_string(GetEngine().Time().FrameCount()));
    }
    // Switching the object off while this routine runs only marks it as stopped. The code up to
    // the next co_await still runs, then Drive destroys the suspended coroutine, so the last push
    // is not reached.
    Routine SwitchesOwnObjectOff() {
        co_await NextFrame();
        Object().SetActive(false);
        log.push_back("still-here");
        co_await NextFrame();
        log.push_back("never");
    }
};

// The engine comes first because the members below are built from it. The object and host are
// references to things the engine owns, so they are valid only until it destroys them.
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
    // With the scale at 0, sixty frames add a second of real time and no game time, so just the
    // real wait ends.
    f.engine.Time().SetTimeScale(0);
    f.run.Frames(60);
    EXPECT_EQ(f.host.log, (std::vector<std::string>{"before", "real"}));

    f.engine.Time().SetTimeScale(1);
    // 29 frames give about 0.483 s of game time, short of 0.5. The two after them reach about
    // 0.517 s, which avoids relying on how frame 30 rounds.
    f.run.Frames(29);
    EXPECT_EQ(f.host.log.size(), 2u);
    f.run.Frames(2);
    EXPECT_EQ(f.host.log.back(), "after");
}

// The delay lies between two frame times, 0.5 s and 0.5167 s, so a small rounding error in the
// clock cannot move the expected frame.
TEST(RoutineTest, WaitForSecondsResumesOnTheFirstFrameAtOrPastTheTime) {
    Fixture f;
    f.host.StartCoroutine(f.host.WaitGame(0.51f));
    // 0.51 s at 60 frames a second: frame 31 is the first at or past it (0.5167 s).
    f.run.Frames(30);
    EXPECT_EQ(f.host.log.size(), 1u);
    f.run.Frames(1);
    EXPECT_EQ(f.host.log.back(), "after");
}

// Drive starts the inner routine in the same call that suspends the outer one, and goes back to
// the outer in the step where the inner ends. Both starts are therefore logged before a frame
// runs, and both ends in one frame.
TEST(RoutineTest, AwaitingARoutineResumesWhenItEnds) {
    Fixture f;
    f.host.StartCoroutine(f.host.Outer());
    EXPECT_EQ(f.host.log, (std::vector<std::string>{"outer-start", "inner-start"}));
    f.run.Frames(1);
    EXPECT_EQ(f.host.log,
              (std::vector<std::string>{"outer-start", "inner-start", "inner-end", "outer-end"}));

    f.host.log.clear();
    // The whole chain finishes inside the start call, so there is nothing left to stop and the id
    // is 0.
    EXPECT_EQ(f.host.StartCoroutine(f.host.AwaitsImmediate()), 0u);
    EXPECT_EQ(f.host.log, (std::vector<std::string>{"immediate", "after-immediate"}));
}

TEST(RoutineTest, WaitUntilChecksEachLaterFrame) {
    Fixture f;
    // True from the start, so only the rule that a wait needs a later frame holds the routine
    // back.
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
        // Destroy takes effect at the destroy step, so a frame has to run before the count is
        // checked.
        f.run.Frames(1);
        EXPECT_EQ(f.engine.Routines().Count(), 0u);
        // The log belongs to the host, which is gone in the destroyed case, so it is read only
        // when the object was switched off.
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

// Calling WaitGame creates the coroutine without running its body. As the start is refused, even
// "before" is not logged.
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
    // Ten frames are about 0.167 s, past both 0.1 s waits, so a missing "after" can only come from
    // the stop.
    f.run.Frames(10);
    EXPECT_EQ(f.host.log, (std::vector<std::string>{"before", "real"}));
}

TEST(RoutineTest, AwaitingAPendingResultResumesWithItsValue) {
    using Log = std::vector<std::string>;
    // When the result arrives decides when the routine goes on: at once when it is already
    // there, else at the routines step of the first later frame that has it.
    struct Case {
        const char* name;
        int completeAfterFrame;  // 0: before the routine starts; -1: by a timed call
        Log expected;
    };
    const Case cases[] = {
        {"already there", 0, {"asked", "got 7 in frame 0"}},
        {"arrives after frame 3", 3, {"asked", "got 7 in frame 4"}},
        // The timed-calls step comes before the routines step of the same frame.
        {"arrives at frame 3's timed calls", -1, {"asked", "got 7 in frame 3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        // The copy shares its result with the member, so the timed call completing toComplete also
        // reaches the routine that awaits the copy.
        Pending<int> result = f.host.toComplete;
        if (c.completeAfterFrame == 0) {
            EXPECT_TRUE(result.Complete(7));
        }
        // Two and a half frames put the due time between frames 2 and 3, so the call falls in
        // frame 3 whatever the rounding.
        if (c.completeAfterFrame == -1) f.host.Invoke(&Host::CompleteWithSeven, 2.5f * kDt);
        f.host.StartCoroutine(f.host.AwaitResult(result));
        for (int frame = 1; frame <= 6; ++frame) {
            f.run.Frames(1);
            // Frames count from 1, so the cases with 0 and -1 never complete the result here.
            if (frame == c.completeAfterFrame) {
                EXPECT_TRUE(result.Complete(7));
            }
        }
        EXPECT_EQ(f.host.log, c.expected);
        EXPECT_FALSE(result.Complete(8));  // the first result stays
        EXPECT_EQ(*result.Value(), 7);
    }
}

TEST(RoutineTest, APendingResultReachesEveryWaiterAndOutlivesAStoppedOne) {
    Fixture f;
    SceneObject& otherObj = f.engine.CreateObject("other");
    Host& other = otherObj.AddComponent<Host>();
    Pending<int> result;
    EXPECT_EQ(result.Value(), nullptr);
    f.host.StartCoroutine(f.host.AwaitResult(result));
    other.StartCoroutine(other.AwaitResult(result));
    f.run.Frames(2);
    otherObj.SetActive(false);  // its routine stops while it waits
    // Switching off removes the stopped routine at once, without a frame in between.
    EXPECT_EQ(f.engine.Routines().Count(), 1u);

    EXPECT_TRUE(result.Complete(42));
    EXPECT_EQ(f.host.log.size(), 1u);  // completing resumes nothing by itself
    f.run.Frames(1);
    // Two frames ran before the result was completed, so the remaining waiter goes on in the
    // third.
    EXPECT_EQ(f.host.log, (std::vector<std::string>{"asked", "got 42 in frame 3"}));
    EXPECT_EQ(other.log, (std::vector<std::string>{"asked"}));
    EXPECT_EQ(f.engine.Routines().Count(), 0u);
}

TEST(TimedCallsTest, InvokeRunsOnceAfterItsDelayAndRepeatingKeepsItsPeriod) {
    Fixture f;
    f.host.Invoke(&Host::Tick, 0.5f);
    f.run.Seconds(1.0f);
    EXPECT_EQ(f.host.ticks, 1);

    f.host.ticks = 0;
    f.host.InvokeRepeating(&Host::Tick, 10.0f, 15.0f);
    EXPECT_TRUE(f.host.IsInvoking(&Host::Tick));
    // Stops just short of the first call at 10 s; the next 0.2 s crosses it.
    f.run.Seconds(9.9f);
    EXPECT_EQ(f.host.ticks, 0);
    f.run.Seconds(0.2f);
    EXPECT_EQ(f.host.ticks, 1);
    f.run.Seconds(30.0f);
    EXPECT_EQ(f.host.ticks, 3);  // at 10, 25 and 40 s

    // A frame longer than the period catches up on every period it passed.
    f.run.SetFrameSeconds(31.0f);
    // The clock goes from about 40.1 s to 71.1 s in one frame, passing the calls due at 55 and 70
    // s, so the count rises from 3 to 5.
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
    // Switching off drops the repeating call instead of pausing it, so switching on again straight
    // away does not bring it back.
    f.obj.SetActive(false);
    f.obj.SetActive(true);
    f.run.Seconds(1.0f);
    EXPECT_EQ(f.host.ticks, 0);
    EXPECT_EQ(f.engine.Calls().Count(), 0u);
}

}  // namespace
}  // namespace engine
