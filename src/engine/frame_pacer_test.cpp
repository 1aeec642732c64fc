/*
 * Checks the two figures that decide how long a resting game may pause: the engine's
 * SecondsUntilDue, in real seconds to the earliest scheduled change, and FramePacer::Wait, which
 * caps such a figure or turns it into 0. The engine cases hand a Scheduler component a start
 * callback that queues calls and coroutines, then step frames of fixed length and read the time
 * left. The pacer case needs no engine: it reports still and changed frames by hand and passes in
 * the due time itself.
 */
#include "engine/frame_pacer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "engine/engine.h"
#include "engine/frame_runner.h"

namespace engine {
namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();

// Schedules what each case asks for when it starts.
class Scheduler : public Component {
  public:
    explicit Scheduler(std::function<void(Scheduler&)> start) : _start(std::move(start)) {}
    void Called() { ++calls; }
    Routine GameWait(float seconds) { co_await WaitForSeconds(seconds); }
    Routine RealWait(float seconds) { co_await WaitForSecondsRealtime(seconds); }
    // The condition never holds, so the routine stays waiting without a moment at which it comes
    // due.
    Routine Polls() {
        co_await WaitUntil([] { return false; });
    }
    int calls = 0;

  protected:
    void OnStart() override { _start(*this); }

  private:
    std::function<void(Scheduler&)> _start;
};

TEST(FramePacerTest, SecondsUntilDueIsTheEarliestScheduledChangeInRealSeconds) {
    struct Case {
        const char* name;
        float timeScale;
        std::function<void(Scheduler&)> start;
        double due;  // after the frame that starts it
    };
    const Case cases[] = {
        {"nothing scheduled", 1, [](Scheduler&) {}, kNever},
        {"a call", 1, [](Scheduler& s) { s.Invoke(&Scheduler::Called, 2.0f); }, 2.0},
        {"a call at half speed", 0.5f, [](Scheduler& s) { s.Invoke(&Scheduler::Called, 2.0f); },
         4.0},
        {"a cancelled call", 1,
         [](Scheduler& s) {
             s.Invoke(&Scheduler::Called, 2.0f);
             s.CancelInvoke(&Scheduler::Called);
         },
         kNever},
        {"the earlier of a game and a real wait", 1,
         [](Scheduler& s) {
             s.StartCoroutine(s.GameWait(3.0f));
             s.StartCoroutine(s.RealWait(1.5f));
         },
         1.5},
        {"a stopped clock holds game waits only", 0,
         [](Scheduler& s) {
             // At time scale 0 the 0.5 s and 0.25 s game delays never come closer, so the longer 5
             // s real wait is the earliest one due.
             s.StartCoroutine(s.GameWait(0.5f));
             s.Invoke(&Scheduler::Called, 0.25f);
             s.StartCoroutine(s.RealWait(5.0f));
         },
         5.0},
        {"a polling routine schedules nothing", 1,
         [](Scheduler& s) { s.StartCoroutine(s.Polls()); }, kNever},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        engine.Time().SetTimeScale(c.timeScale);
        engine.CreateObject("s").AddComponent<Scheduler>(c.start);
        // The start callback runs within this frame and its delays count from there: the 0.25 s
        // step takes nothing off a 2 s call.
        engine.Frame(0.25f);
        // Infinity minus infinity is NaN, which no tolerance accepts, so the unscheduled cases
        // compare for equality.
        if (std::isinf(c.due))
            EXPECT_EQ(engine.SecondsUntilDue(), c.due);
        else
            EXPECT_NEAR(engine.SecondsUntilDue(), c.due, 1e-6);
    }
}

TEST(FramePacerTest, SecondsUntilDueCountsDownAndForgetsWhatRan) {
    Engine engine;
    auto& s = engine.CreateObject("s").AddComponent<Scheduler>(
        [](Scheduler& self) { self.Invoke(&Scheduler::Called, 1.0f); });
    engine.Frame(0.25f);
    engine.Frame(0.5f);
    EXPECT_NEAR(engine.SecondsUntilDue(), 0.5, 1e-6);
    engine.Frame(0.5f);
    EXPECT_EQ(s.calls, 1);
    EXPECT_EQ(engine.SecondsUntilDue(), kNever);
}

TEST(FramePacerTest, RestsOnlyAfterAStillRunAndWakesOnAChangeOrInput) {
    FramePacer pacer;
    // Counting from 1 reports five still frames of the six needed.
    for (int i = 1; i < FramePacer::kStillFrames; ++i) pacer.Stepped(false);
    EXPECT_EQ(pacer.Wait(kNever), 0) << "one still frame short of resting";
    pacer.Stepped(false);
    EXPECT_EQ(pacer.Wait(kNever), FramePacer::kRestSeconds);
    EXPECT_EQ(pacer.Wait(0.01), 0.01) << "a scheduled change comes before the rest ends";
    EXPECT_EQ(pacer.Wait(0), 0);
    pacer.Stepped(true);
    EXPECT_EQ(pacer.Wait(kNever), 0);
    // Builds up a full rest again, so the 0 below can only come from Wake.
    for (int i = 0; i < FramePacer::kStillFrames; ++i) pacer.Stepped(false);
    pacer.Wake();
    EXPECT_EQ(pacer.Wait(kNever), 0);
    // The rest never skips game time: a frame counts as kLongestFrame (0.1 s) at most.
    EXPECT_LT(FramePacer::kRestSeconds, 0.1);
}

}  // namespace
}  // namespace engine
