/*
 * Checks which collider a point query finds, using real engines with small object trees. A table
 * of boxes is probed at points inside, outside and exactly on the edge, and further tests switch,
 * overlap and destroy colliders between queries. The queries go through Engine::Physics(), so they
 * exercise both the registration done in OnEnable and OnDisable and the geometry in OverlapPoint.
 * Only the destroy test runs a frame; elsewhere adding and switching must take effect at once.
 */
#include "engine/physics2d.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/engine.h"

namespace engine {
namespace {

// A world point and whether the box under test must be found there.
struct Probe {
    Vector2 point;
    bool hit;
};

// One box under one parent. The object's own position, scale and rotation are local, so the world
// box comes from combining them with the parent's.
struct BoxCase {
    const char* name;
    Vector2 size;
    Vector2 offset;
    Vector3 position;  // of the collider's object, under its parent
    Vector3 scale;
    float rotation;  // degrees about z
    Vector3 parentScale;
    float parentRotation;
    std::vector<Probe> probes;
};

// Probes sit close to the edges, so a wrong half size or centre flips a result. For the growing
// offset, size 1 and offset 1 at scale 2 give half width 1 around x = 2: the box spans 1 to 3, so
// 2.9 hits while 0.5 and 3.1 miss. For the 45 degree bar, half sizes are 1 and 0.1: (0.6, 0.6)
// turns back to about (0.85, 0) and hits, (0.9, 0) to about (0.64, -0.64) and misses.
const BoxCase kBoxCases[] = {
    {"unit box at the origin",
     {1, 1},
     {0, 0},
     {0, 0},
     {1, 1, 1},
     0,
     {1, 1, 1},
     0,
     {{{0, 0}, true}, {{0.5f, -0.5f}, true}, {{0.51f, 0}, false}, {{0, -0.51f}, false}}},
    {"moved box",
     {1, 1},
     {0, 0},
     {3, 2},
     {1, 1, 1},
     0,
     {1, 1, 1},
     0,
     {{{3.4f, 2.4f}, true}, {{0, 0}, false}, {{3.6f, 2}, false}}},
    {"stretched box",
     {1, 1},
     {0, 0},
     {0, 0},
     {2, 1, 1},
     0,
     {1, 1, 1},
     0,
     {{{0.9f, 0}, true}, {{-0.9f, 0}, true}, {{0, 0.6f}, false}, {{1.1f, 0}, false}}},
    {"box scaled by its parent",
     {1, 1},
     {0, 0},
     {0, 0},
     {1, 1, 1},
     0,
     {2, 2, 1},
     0,
     {{{0.9f, 0.9f}, true}, {{1.1f, 0}, false}}},
    {"offset grows with the scale",
     {1, 1},
     {1, 0},
     {0, 0},
     {2, 2, 1},
     0,
     {1, 1, 1},
     0,
     {{{2.9f, 0}, true}, {{1.1f, 0.9f}, true}, {{0.5f, 0}, false}, {{3.1f, 0}, false}}},
    {"mirrored box mirrors its offset",
     {1, 1},
     {1, 0},
     {0, 0},
     {-1, 1, 1},
     0,
     {1, 1, 1},
     0,
     {{{-1, 0}, true}, {{1, 0}, false}}},
    {"box turned 45 degrees",
     {2, 0.2f},
     {0, 0},
     {0, 0},
     {1, 1, 1},
     45,
     {1, 1, 1},
     0,
     {{{0.6f, 0.6f}, true}, {{-0.6f, -0.6f}, true}, {{0.9f, 0}, false}, {{0.6f, -0.6f}, false}}},
    {"box turned by its parent",
     {2, 0.2f},
     {0, 0},
     {0, 0},
     {1, 1, 1},
     0,
     {1, 1, 1},
     90,
     {{{0, 0.9f}, true}, {{0.9f, 0}, false}}},
    {"offset turns with the box",
     {1, 1},
     {2, 0},
     {0, 0},
     {1, 1, 1},
     90,
     {1, 1, 1},
     0,
     {{{0, 2}, true}, {{2, 0}, false}}},
    {"box with no width", {0, 1}, {0, 0}, {0, 0}, {1, 1, 1}, 0, {1, 1, 1}, 0, {{{0, 0}, false}}},
    {"box flattened by its scale",
     {1, 1},
     {0, 0},
     {0, 0},
     {1, 0, 1},
     0,
     {1, 1, 1},
     0,
     {{{0, 0}, false}}},
};

TEST(Physics2DTest, RaycastFindsTheColliderUnderThePoint) {
    for (const BoxCase& c : kBoxCases) {
        SCOPED_TRACE(c.name);
        // A new engine for each case leaves exactly one collider registered, so a hit can only be
        // this case's box.
        Engine engine;
        SceneObject& parent = engine.CreateObject("parent");
        parent.GetTransform().SetLocalScale(c.parentScale);
        parent.GetTransform().SetLocalEulerAngles({0, 0, c.parentRotation});
        SceneObject& obj = engine.CreateObject("box", &parent);
        obj.GetTransform().SetLocalPosition(c.position);
        obj.GetTransform().SetLocalScale(c.scale);
        obj.GetTransform().SetLocalEulerAngles({0, 0, c.rotation});
        BoxCollider2D& box = obj.AddComponent<BoxCollider2D>(c.size, c.offset);
        for (const Probe& p : c.probes) {
            SCOPED_TRACE(::testing::Message() << "point " << p.point.x << ", " << p.point.y);
            EXPECT_EQ(engine.Physics().Raycast(p.point), p.hit ? &box : nullptr);
        }
    }
}

// Each switch is put back before the next is tried, so a miss has just one cause.
TEST(Physics2DTest, RaycastSkipsCollidersThatAreSwitchedOff) {
    Engine engine;
    SceneObject& board = engine.CreateObject("board");
    SceneObject& tile = engine.CreateObject("tile", &board);
    BoxCollider2D& box = tile.AddComponent<BoxCollider2D>();
    const Vector2 p{0.2f, 0.2f};
    ASSERT_EQ(engine.Physics().Raycast(p), &box);

    box.SetEnabled(false);
    EXPECT_EQ(engine.Physics().Raycast(p), nullptr) << "disabled collider";
    box.SetEnabled(true);
    tile.SetActive(false);
    EXPECT_EQ(engine.Physics().Raycast(p), nullptr) << "inactive object";
    tile.SetActive(true);
    board.SetActive(false);
    EXPECT_EQ(engine.Physics().Raycast(p), nullptr) << "inactive parent";
    board.SetActive(true);
    EXPECT_EQ(engine.Physics().Raycast(p), &box) << "switched back on";

    // Added to an object that was never active: not hit until the object comes on.
    SceneObject& hidden = engine.CreateObject("hidden", nullptr, false);
    // The offset puts this box at 4.5 to 5.5 on both axes, clear of the tile's box around the
    // origin, which is enabled again by now.
    BoxCollider2D& late = hidden.AddComponent<BoxCollider2D>(Vector2{1, 1}, Vector2{5, 5});
    EXPECT_EQ(engine.Physics().Raycast({5, 5}), nullptr);
    hidden.SetActive(true);
    EXPECT_EQ(engine.Physics().Raycast({5, 5}), &late);
}

// Asks what lies under the origin when it is switched off.
class DisableProbe : public Component {
  public:
    BoxCollider2D* found = nullptr;

  protected:
    // Runs in the middle of the parent's switch-off, while other components may still be
    // registered.
    void OnDisable() override { found = GetEngine().Physics().Raycast({0, 0}); }
};

TEST(Physics2DTest, RaycastMissesCollidersWhoseParentIsBeingSwitchedOff) {
    Engine engine;
    SceneObject& board = engine.CreateObject("board");
    DisableProbe& probe = engine.CreateObject("probe", &board).AddComponent<DisableProbe>();
    // Must be created after the probe: its collider is then still in the list when the probe asks,
    // and only the IsActiveAndEnabled check in Raycast keeps it from being found.
    engine.CreateObject("tile", &board).AddComponent<BoxCollider2D>();
    // The probe hears of it before the tile's collider does.
    board.SetActive(false);
    EXPECT_EQ(probe.found, nullptr);
}

TEST(Physics2DTest, OverlappingCollidersGoToTheOneEnabledLast) {
    Engine engine;
    BoxCollider2D& below = engine.CreateObject("below").AddComponent<BoxCollider2D>();
    BoxCollider2D& above = engine.CreateObject("above").AddComponent<BoxCollider2D>();
    EXPECT_EQ(engine.Physics().Raycast({0, 0}), &above);

    // Disabling takes the collider out of the list and enabling appends it, so the order goes from
    // below, above to above, below. Raycast walks from the back and now meets this one first.
    below.SetEnabled(false);
    below.SetEnabled(true);
    EXPECT_EQ(engine.Physics().Raycast({0, 0}), &below);
    below.Object().SetActive(false);
    EXPECT_EQ(engine.Physics().Raycast({0, 0}), &above);
}

TEST(Physics2DTest, DestroyedColliderIsHitUntilTheDestroyStepOnly) {
    Engine engine;
    SceneObject& keep = engine.CreateObject("keep");
    // Reaches 2 units each way from the origin, so it lies beneath the tile's box and shows up
    // once that is gone.
    BoxCollider2D& kept = keep.AddComponent<BoxCollider2D>(Vector2{4, 4});
    SceneObject& tile = engine.CreateObject("tile");
    BoxCollider2D& doomed = tile.AddComponent<BoxCollider2D>();
    SceneObject& other = engine.CreateObject("other");
    other.AddComponent<BoxCollider2D>(Vector2{1, 1}, Vector2{9, 9});
    // Second collider on the same object: destroying it alone must leave its sibling at (9, 9)
    // registered.
    Component& alone = other.AddComponent<BoxCollider2D>(Vector2{1, 1}, Vector2{-9, -9});

    engine.Destroy(tile);
    engine.Destroy(alone);
    EXPECT_EQ(engine.Physics().Raycast({0, 0}), &doomed);
    EXPECT_NE(engine.Physics().Raycast({-9, -9}), nullptr);
    // The destroy step runs within this frame and the disable callbacks unregister both doomed
    // colliders.
    engine.Frame(1 / 60.f);
    EXPECT_EQ(engine.Physics().Raycast({0, 0}), &kept);
    EXPECT_EQ(engine.Physics().Raycast({-9, -9}), nullptr);
    // Four were added; the large one and the one at (9, 9) remain.
    EXPECT_EQ(engine.Physics().Colliders().size(), 2u);
}

}  // namespace
}  // namespace engine
