/*
 * Steps a bare engine through game time and checks that slides, timed switch-offs and small
 * movements end where and when they should. Every test makes a Stage, puts the component on an
 * object of its own and looks at it around the expected moment. Components that read their fields
 * as they start need a fixed order: make the object switched off, set the fields, then switch it
 * on.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/engine.h"
#include "engine/frame_runner.h"
#include "engine/raw_image.h"
#include "engine/rect_transform.h"
#include "engine/scene_object.h"
#include "screens/animation_base.h"
#include "screens/ui_components.h"

namespace lumora {
namespace {

using engine::RectTransform;
using engine::Vector2;

// `run` is bound to `engine`, so the engine must stay declared first.
struct Stage {
    engine::Engine engine;
    engine::FrameRunner run{engine};
    // Switched off, when asked, so fields are set before the components start.
    engine::SceneObject& MakeObject(const char* name, bool active = true) {
        return engine.CreateObject(name, nullptr, active);
    }
};

TEST(UiAnimationsTest, SlidesStartEndAndTakeTheirTimeAsTheirTableSays) {
    using Slide = std::function<void(AnimationBase&, RectTransform&, AnimationBase::Action)>;
    struct Case {
        const char* what;
        // Every row is handed the callback, and the rows without one ignore it, so `calls` has to
        // stay 0 for them.
        Slide slide;
        Vector2 start;  // where the element stands right after the call
        Vector2 end;
        float seconds;  // delay and duration
        bool callsBack;
    };
    // The element stands at (10, 20); Duration is 0.8 s.
    const Vector2 target{100, 200};
    // In-moves jump to their start within the call, even with a delay: RunInY keeps x at 10, sets
    // y to -50, then both travel to (100, 200). Out-moves change one axis: RunOutY goes from (10,
    // 20) to (10, 900). The time is the delay plus the duration, 0.2 + 0.8 = 1.0 s.
    const Case cases[] = {
        {"RunInY with callback",
         [&](auto& a, auto& o, auto cb) { a.RunInY(o, -50, target, 0.2f, cb); },
         {10, -50},
         target,
         1.0f,
         true},
        {"RunInY with delay",
         [&](auto& a, auto& o, auto) { a.RunInY(o, -50, target, 0.2f); },
         {10, -50},
         target,
         1.0f,
         false},
        {"RunInY",
         [&](auto& a, auto& o, auto) { a.RunInY(o, -50, target); },
         {10, -50},
         target,
         0.8f,
         false},
        {"RunInX with callback",
         [&](auto& a, auto& o, auto cb) { a.RunInX(o, -30, target, 0.2f, cb); },
         {-30, 20},
         target,
         1.0f,
         true},
        {"RunInX with delay",
         [&](auto& a, auto& o, auto) { a.RunInX(o, -30, target, 0.2f); },
         {-30, 20},
         target,
         1.0f,
         false},
        {"RunInX",
         [&](auto& a, auto& o, auto) { a.RunInX(o, -30, target); },
         {-30, 20},
         target,
         0.8f,
         false},
        {"RunOutY with callback",
         [&](auto& a, auto& o, auto cb) { a.RunOutY(o, 900, 0.2f, cb); },
         {10, 20},
         {10, 900},
         1.0f,
         true},
        {"RunOutY with delay",
         [&](auto& a, auto& o, auto) { a.RunOutY(o, 900, 0.2f); },
         {10, 20},
         {10, 900},
         1.0f,
         false},
        {"RunOutY",
         [&](auto& a, auto& o, auto) { a.RunOutY(o, 900); },
         {10, 20},
         {10, 900},
         0.8f,
         false},
        {"RunOutX with callback takes 0.3 s",
         [&](auto& a, auto& o, auto cb) { a.RunOutX(o, 700, 0.2f, cb); },
         {10, 20},
         {700, 20},
         0.5f,
         true},
        {"RunOutX with delay",
         [&](auto& a, auto& o, auto) { a.RunOutX(o, 700, 0.2f); },
         {10, 20},
         {700, 20},
         1.0f,
         false},
        {"RunOutX",
         [&](auto& a, auto& o, auto) { a.RunOutX(o, 700); },
         {10, 20},
         {700, 20},
         0.8f,
         false},
        {"Run with callback",
         [&](auto& a, auto& o, auto cb) { a.Run(o, 1, 2, target, 0.2f, cb); },
         {1, 2},
         target,
         1.0f,
         true},
        {"Run with delay",
         [&](auto& a, auto& o, auto) { a.Run(o, 1, 2, target, 0.2f); },
         {1, 2},
         target,
         1.0f,
         false},
        {"Run",
         [&](auto& a, auto& o, auto) { a.Run(o, 1, 2, target); },
         {1, 2},
         target,
         0.8f,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stage stage;
        auto& anim = stage.MakeObject("anim").AddComponent<AnimationBase>();
        anim.Duration = 0.8f;
        auto& rect = stage.MakeObject("panel").AddComponent<RectTransform>();
        rect.SetAnchoredPosition({10, 20});
        int calls = 0;
        c.slide(anim, rect, [&] { ++calls; });
        EXPECT_EQ(rect.AnchoredPosition(), c.start);
        // In-moves and Run remember their start, out-moves their target.
        const bool out = c.end != target;
        // Only out-moves end away from `target`, at (10, 900) or (700, 20), so the end point tells
        // the two kinds apart.
        EXPECT_EQ(anim._tempAnchor, out ? c.end : c.start);
        // Looks 0.05 s before the end and 0.05 s after it; a 1.0 s slide is read at 0.95 s and
        // 1.05 s. The early look also catches a callback that runs too soon.
        stage.run.Seconds(c.seconds - 0.05f);
        EXPECT_NE(rect.AnchoredPosition(), c.end);
        EXPECT_EQ(calls, 0);
        stage.run.Seconds(0.1f);
        // An exact comparison: the slide must land on its end, not merely near it.
        EXPECT_EQ(rect.AnchoredPosition(), c.end);
        EXPECT_EQ(calls, c.callsBack ? 1 : 0);
    }
}

TEST(UiAnimationsTest, TimedComponentsEndTheirObjectsOnTime) {
    Stage stage;
    // AutoVisible with no time out switches its object off on its first frame.
    engine::SceneObject& flash = stage.MakeObject("flash");
    flash.AddComponent<AutoVisible>();
    stage.run.Frames(1);
    EXPECT_FALSE(flash.ActiveSelf());
    // With a time out it lasts that long, and can destroy instead.
    engine::SceneObject& banner = stage.MakeObject("banner", false);
    // A handle turns empty once its object is destroyed, whereas the plain reference could no
    // longer be used.
    engine::Handle<engine::SceneObject> bannerHandle = &banner;
    auto& visible = banner.AddComponent<AutoVisible>();
    visible.timeOut = 0.5f;
    visible.isAutoDestroy = true;
    // Enabling copies timeOut into the running countdown, so the 0.5 s had to be set before this.
    banner.SetActive(true);
    stage.run.Seconds(0.4f);
    EXPECT_TRUE(bannerHandle);
    stage.run.Seconds(0.2f);
    EXPECT_FALSE(bannerHandle);

    // AutoDestroy ends its object DelTime after it is enabled, or at once when switched off.
    engine::SceneObject& spark = stage.MakeObject("spark", false);
    engine::Handle<engine::SceneObject> sparkHandle = &spark;
    spark.AddComponent<AutoDestroy>().DelTime = 0.5f;
    spark.SetActive(true);
    stage.run.Seconds(0.4f);
    EXPECT_TRUE(sparkHandle);
    stage.run.Seconds(0.2f);
    EXPECT_FALSE(sparkHandle);
    engine::SceneObject& puff = stage.MakeObject("puff");
    engine::Handle<engine::SceneObject> puffHandle = &puff;
    puff.AddComponent<AutoDestroy>().DelTime = 5;
    // Takes the disable path: the object ends within a frame although 5 s were asked for.
    puff.SetActive(false);
    stage.run.Frames(1);
    EXPECT_FALSE(puffHandle);

    // BaseObject: Disable switches off, and an object switched off is ended.
    engine::SceneObject& card = stage.MakeObject("card");
    engine::Handle<engine::SceneObject> cardHandle = &card;
    // Disable only switches the object off; being switched off is what then destroys it, so one
    // call tests both steps.
    card.AddComponent<BaseObject>().Disable();
    stage.run.Frames(1);
    EXPECT_FALSE(cardHandle);
    // AutoInvisible only switches off.
    engine::SceneObject& hint = stage.MakeObject("hint");
    hint.AddComponent<AutoInvisible>().Disable();
    stage.run.Frames(1);
    // The object still exists, so its reference may be read here; the card above would be gone.
    EXPECT_FALSE(hint.ActiveSelf());
}

TEST(UiAnimationsTest, RotateOnEnableTurnsBackAndTheBackgroundScrolls) {
    Stage stage;
    engine::SceneObject& badge = stage.MakeObject("badge");
    auto& rotate = badge.AddComponent<RotateOnEnable>();
    // The object is already on, so adding the component tilts it at once, before any frame runs.
    EXPECT_FLOAT_EQ(badge.GetTransform().LocalEulerAngles().z, 0.1f);
    stage.run.Seconds(rotate._delay + rotate._duration + 0.05f);
    EXPECT_FLOAT_EQ(badge.GetTransform().LocalEulerAngles().z, 0);

    engine::SceneObject& sky = stage.MakeObject("sky", false);
    auto& picture = sky.AddComponent<engine::RawImage>();
    picture.SetUvRect({0.25f, 0, 1, 1});
    // The object is still off, so the picture is set before the component reads its starting
    // offset. Without a picture at that point x would start from 0 and end near 0.5.
    auto& moving = sky.AddComponent<BackgroundMoving>();
    moving.image = &picture;
    moving.speed = {0.5f, -1};
    sky.SetActive(true);
    stage.run.Seconds(1.0f);
    // From 0.25, half a unit a second gives 0.75 after one second; y goes from 0 to -1 and is not
    // wrapped. The tolerance allows for a frame more or less, and the width must stay as it was.
    EXPECT_NEAR(picture.UvRect().x, 0.75f, 0.02f);
    EXPECT_NEAR(picture.UvRect().y, -1.0f, 0.02f);
    EXPECT_FLOAT_EQ(picture.UvRect().width, 1);
}

}  // namespace
}  // namespace lumora
