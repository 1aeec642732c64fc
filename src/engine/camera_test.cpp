/*
 * Checks the mapping between screen pixels and world units through an orthographic camera, and the
 * rule by which the engine picks its main camera. A fixture builds cameras beneath a parent object
 * on an engine with a portrait screen, and one table of matching pixel and world points drives
 * both directions of the mapping. The later tests change screen size, view size and the enabled,
 * active and main states step by step on one engine, so their expectations depend on the calls
 * before them.
 */
#include "engine/camera.h"

#include <gtest/gtest.h>

#include "engine/engine.h"

namespace engine {
namespace {

// Half the height of the view in world units: with the camera at the origin, the top edge lies at
// +kSize and the bottom edge at -kSize.
constexpr float kSize = 6.68f;
// Half the width follows from the screen's shape: 6.68 * 1080 / 1920 = 3.7575.
constexpr float kHalfWidth = kSize * 1080.0f / 1920.0f;

struct ScreenCase {
    const char* name;
    Vector2 rig;     // world position of the camera's parent
    Vector2 local;   // the camera's position under it
    Vector2 screen;  // pixels, origin top-left, y down
    Vector2 world;
};

// Pixel y grows downwards and world y upwards, so pixel (0, 0) lands at (-3.7575, 6.68). In the
// last row the rig and local positions add up to (2, -3), and the top right corner is then
// (5.7575, 3.68).
const ScreenCase kScreenCases[] = {
    {"centre", {0, 0}, {0, 0}, {540, 960}, {0, 0}},
    {"top left", {0, 0}, {0, 0}, {0, 0}, {-kHalfWidth, kSize}},
    {"bottom right", {0, 0}, {0, 0}, {1080, 1920}, {kHalfWidth, -kSize}},
    {"middle of the top edge", {0, 0}, {0, 0}, {540, 0}, {0, kSize}},
    {"quarter in from the left, bottom", {0, 0}, {0, 0}, {270, 1920}, {-kHalfWidth / 2, -kSize}},
    {"centre of a moved camera", {2, -3}, {0, 0}, {540, 960}, {2, -3}},
    {"top left of a moved camera", {2, -3}, {0, 0}, {0, 0}, {2 - kHalfWidth, -3 + kSize}},
    {"camera placed through its parent", {1, 1}, {1, -4}, {1080, 0}, {2 + kHalfWidth, -3 + kSize}},
};

EngineConfig PortraitScreen() {
    EngineConfig config;
    config.screenWidth = 1080;
    config.screenHeight = 1920;
    return config;
}

class CameraTest : public ::testing::Test {
  protected:
    // Adds another rig and camera to the same engine on every call, so a loop over the table
    // leaves the earlier cameras in place. The mapping tests therefore ask the returned camera,
    // not the engine's main one.
    Camera& MakeCamera(Vector2 rigPosition, Vector2 localPosition) {
        SceneObject& rig = engine.CreateObject("rig");
        rig.GetTransform().SetLocalPosition(rigPosition);
        SceneObject& obj = engine.CreateObject("camera", &rig);
        obj.GetTransform().SetLocalPosition(localPosition);
        return obj.AddComponent<Camera>(kSize);
    }

    Engine engine{PortraitScreen()};
};

TEST_F(CameraTest, ScreenToWorldPointMapsTheScreenOntoTheView) {
    for (const ScreenCase& c : kScreenCases) {
        SCOPED_TRACE(c.name);
        const Camera& cam = MakeCamera(c.rig, c.local);
        const Vector2 world = cam.ScreenToWorldPoint(c.screen);
        EXPECT_NEAR(world.x, c.world.x, 1e-4f);
        EXPECT_NEAR(world.y, c.world.y, 1e-4f);
    }
}

TEST_F(CameraTest, WorldToScreenPointInvertsScreenToWorldPoint) {
    for (const ScreenCase& c : kScreenCases) {
        SCOPED_TRACE(c.name);
        const Camera& cam = MakeCamera(c.rig, c.local);
        const Vector2 screen = cam.WorldToScreenPoint(c.world);
        // One world unit covers about 144 pixels here (960 / 6.68), which magnifies float error,
        // so the tolerance is looser than for world points.
        EXPECT_NEAR(screen.x, c.screen.x, 1e-2f);
        EXPECT_NEAR(screen.y, c.screen.y, 1e-2f);
        // Points off the screen and between pixels come back too.
        for (Vector2 p : {Vector2{-200.5f, 37.25f}, Vector2{1333, 2500}, Vector2{811.75f, 3}}) {
            const Vector2 back = cam.WorldToScreenPoint(cam.ScreenToWorldPoint(p));
            EXPECT_NEAR(back.x, p.x, 1e-2f);
            EXPECT_NEAR(back.y, p.y, 1e-2f);
        }
    }
}

TEST_F(CameraTest, ViewFollowsTheScreenShapeAndTheSize) {
    Camera& cam = MakeCamera({0, 0}, {0, 0});
    EXPECT_NEAR(cam.Aspect(), 1080.0f / 1920.0f, 1e-6f);

    // The existing camera has to follow the resize. Its half height stays 6.68, while the half
    // width becomes 6.68 * 1920 / 1080, about 11.88.
    engine.SetScreenSize(1920, 1080);
    EXPECT_NEAR(cam.Aspect(), 1920.0f / 1080.0f, 1e-6f);
    Vector2 corner = cam.ScreenToWorldPoint({0, 0});
    EXPECT_NEAR(corner.x, -kSize * 1920.0f / 1080.0f, 1e-4f);
    EXPECT_NEAR(corner.y, kSize, 1e-4f);

    // With half height 3 the bottom right corner is at about (5.33, -3).
    cam.SetOrthographicSize(3);
    corner = cam.ScreenToWorldPoint({1920, 1080});
    EXPECT_NEAR(corner.x, 3 * 1920.0f / 1080.0f, 1e-4f);
    EXPECT_NEAR(corner.y, -3, 1e-4f);

    // A size of zero would divide by zero in WorldToScreenPoint.
    cam.SetOrthographicSize(0);
    // The rejected zero leaves the previous size of 3 in force.
    EXPECT_EQ(cam.OrthographicSize(), 3);
}

TEST_F(CameraTest, MainCameraIsTheMainCameraEnabledLast) {
    EXPECT_EQ(engine.MainCamera(), nullptr);
    SceneObject& sideObj = engine.CreateObject("side");
    // The second argument makes this camera not a main one, so being enabled is not enough to be
    // picked.
    sideObj.AddComponent<Camera>(kSize, false);
    EXPECT_EQ(engine.MainCamera(), nullptr);

    SceneObject& firstObj = engine.CreateObject("first");
    Camera& first = firstObj.AddComponent<Camera>(kSize);
    EXPECT_EQ(engine.MainCamera(), &first);

    // The third argument creates the object switched off, so the camera added to it is not enabled
    // until SetActive.
    SceneObject& secondObj = engine.CreateObject("second", nullptr, false);
    Camera& second = secondObj.AddComponent<Camera>(kSize);
    EXPECT_EQ(engine.MainCamera(), &first);  // not yet enabled
    secondObj.SetActive(true);
    EXPECT_EQ(engine.MainCamera(), &second);

    second.SetEnabled(false);
    EXPECT_EQ(engine.MainCamera(), &first);
    second.SetEnabled(true);
    // Enabled last but no longer marked main, so the choice falls back to the first camera.
    second.SetMain(false);
    EXPECT_EQ(engine.MainCamera(), &first);
    firstObj.SetActive(false);
    EXPECT_EQ(engine.MainCamera(), nullptr);
    // Marking an already enabled camera as main takes effect without enabling it again.
    second.SetMain(true);
    EXPECT_EQ(engine.MainCamera(), &second);
}

TEST_F(CameraTest, DestroyedCameraStopsBeingMain) {
    SceneObject& obj = engine.CreateObject("camera");
    Camera& cam = obj.AddComponent<Camera>(kSize);
    engine.Frame(1 / 60.f);
    engine.Destroy(obj);
    EXPECT_EQ(engine.MainCamera(), &cam);  // still there until the destroy step
    // This frame's destroy step removes the object, so `cam` is not used after it.
    engine.Frame(1 / 60.f);
    EXPECT_EQ(engine.MainCamera(), nullptr);
}

}  // namespace
}  // namespace engine
