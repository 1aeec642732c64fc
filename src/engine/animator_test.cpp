/*
 * Drives an Animator through engine frames and checks a clip's timing, its pulse and its return to
 * idle. The fixture registers a one-second clip whose callback logs every sample, and runs one
 * frame before the test body so that the component is already updating. Frame lengths are
 * fractions of the clip length, so the expected positions follow by simple addition.
 */
#include "engine/animator.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/engine.h"
#include "engine/log.h"

namespace engine {
namespace {

class AnimatorTest : public ::testing::Test {
  protected:
    AnimatorTest() {
        animator.AddState("Flash", 1.0f, [this](float t) { samples.push_back(t); });
        engine.Frame(0.25f);  // started and updating
    }

    // Must come before the animator: members are initialized in order, and the next one is created
    // inside this engine.
    Engine engine;
    Animator& animator = engine.CreateObject("tile").AddComponent<Animator>();
    std::vector<float> samples;
};

TEST_F(AnimatorTest, ClipPulsesOnceAndReturnsToIdle) {
    EXPECT_EQ(animator.CurrentState(), Animator::kIdle);
    animator.Play("Flash");
    struct Step {
        float normalized;
        float value;
    };
    // 0.5 - 0.5 cos(2 pi t): dark at both ends, brightest half way.
    const Step steps[] = {{0, 0}, {0.25f, 0.5f}, {0.5f, 1}, {0.75f, 0.5f}};
    // Each pass checks first and steps afterwards, so the fourth frame brings the clip to 4 × 0.25
    // = 1 and ends it.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.normalized);
        EXPECT_EQ(animator.CurrentState(), "Flash");
        EXPECT_NEAR(animator.NormalizedTime(), s.normalized, 1e-5f);
        EXPECT_NEAR(animator.Value(), s.value, 1e-5f);
        engine.Frame(0.25f);
    }
    EXPECT_TRUE(animator.IsIdle());
    EXPECT_EQ(animator.Value(), 0);
    // The leading 0 comes from Play itself, the other four from the frames; the 1 is delivered
    // before the clip goes idle.
    EXPECT_EQ(samples, (std::vector<float>{0, 0.25f, 0.5f, 0.75f, 1}));
    engine.Frame(0.25f);
    EXPECT_EQ(samples.size(), 5u) << "idle animators sample nothing";
}

TEST_F(AnimatorTest, PlayRestartsARunningClip) {
    animator.Play("Flash");
    engine.Frame(0.5f);
    animator.Play("Flash");
    EXPECT_EQ(animator.NormalizedTime(), 0);
    // Had the elapsed time not been reset, this would reach 0.5 + 0.75 = 1.25 and the clip would
    // be over.
    engine.Frame(0.75f);
    EXPECT_EQ(animator.CurrentState(), "Flash");
    EXPECT_NEAR(animator.NormalizedTime(), 0.75f, 1e-5f);
}

// Plays the flash from its update, which runs before the animator's in the same frame.
class Trigger : public Component {
  public:
    Animator* target = nullptr;

  protected:
    void OnUpdate() override {
        if (target != nullptr) target->Play("Flash");
    }
};

TEST_F(AnimatorTest, PlayDuringAFrameCountsFromTheNextFrame) {
    Trigger& trigger = engine.CreateObject("input").AddComponent<Trigger>();
    Animator& late = engine.CreateObject("late tile").AddComponent<Animator>();
    late.AddState("Flash", 1.0f);
    engine.Frame(0.25f);
    trigger.target = &late;
    // Play and the late animator's own update fall in this one frame; the start-frame check keeps
    // its 0.25 s from being counted.
    engine.Frame(0.25f);
    trigger.target = nullptr;
    EXPECT_EQ(late.CurrentState(), "Flash");
    EXPECT_EQ(late.NormalizedTime(), 0);
    engine.Frame(0.25f);
    EXPECT_NEAR(late.NormalizedTime(), 0.25f, 1e-5f);
}

TEST_F(AnimatorTest, SampleCallbackCanStartTheClipAgain) {
    bool again = true;
    animator.AddState("Blink", 0.5f, [&](float t) {
        if (t >= 1 && again) {
            again = false;
            animator.Play("Blink");
        }
    });
    animator.Play("Blink");
    engine.Frame(0.5f);
    // The callback's Play changed the play count, so the update left the new run current.
    EXPECT_EQ(animator.CurrentState(), "Blink");
    engine.Frame(0.5f);
    EXPECT_TRUE(animator.IsIdle());
}

TEST_F(AnimatorTest, UnknownStateOrSwitchingOffLeavesItIdle) {
    animator.Play("Flash");
    engine.Frame(0.25f);
    // Play goes idle before it looks up the name, so an unknown one also ends the running clip.
    animator.Play("Spin");
    EXPECT_TRUE(animator.IsIdle());
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "Spin"));

    animator.Play("Flash");
    engine.Frame(0.25f);
    animator.Object().SetActive(false);
    animator.Object().SetActive(true);
    EXPECT_TRUE(animator.IsIdle());
    EXPECT_EQ(animator.Value(), 0);
}

}  // namespace
}  // namespace engine
