/*
 * Builds a parent and child object for each case and checks that the child's world size combines
 * the sprite's size with both scales, then falls to zero without a sprite.
 */
#include "engine/sprite_renderer.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/engine.h"

namespace engine {
namespace {

TEST(SpriteRendererTest, WorldSizeIsTheSpriteSizeTimesTheLossyScale) {
    struct Case {
        const char* name;
        Vector3 parentScale;
        Vector3 scale;
        Vector2 size;
    };
    // A negative scale flips the sprite but its expected size stays positive.
    const Case cases[] = {
        {"unscaled", {1, 1, 1}, {1, 1, 1}, {1.28f, 0.64f}},
        {"own scale", {1, 1, 1}, {0.5f, 2, 1}, {0.64f, 1.28f}},
        {"parent scale", {2, 3, 1}, {0.5f, 1, 1}, {1.28f, 1.92f}},
        {"mirrored", {1, 1, 1}, {-1, 1, 1}, {1.28f, 0.64f}},
    };
    // 128 by 64 over 100 gives 1.28 by 0.64 unscaled; under the scaled parent, y becomes 0.64 * 3
    // * 1 = 1.92.
    const auto sprite = std::make_shared<const Sprite>(Sprite{"cat", "", {128, 64}, 100});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        SceneObject& parent = engine.CreateObject("board");
        parent.GetTransform().SetLocalScale(c.parentScale);
        SceneObject& obj = engine.CreateObject("tile", &parent);
        obj.GetTransform().SetLocalScale(c.scale);
        SpriteRenderer& renderer = obj.AddComponent<SpriteRenderer>(sprite);
        EXPECT_NEAR(renderer.WorldSize().x, c.size.x, 1e-5f);
        EXPECT_NEAR(renderer.WorldSize().y, c.size.y, 1e-5f);
        // Exact comparison works here because no scaling rounds the zero.
        renderer.SetSprite(nullptr);
        EXPECT_EQ(renderer.WorldSize(), (Vector2{0, 0}));
    }
}

}  // namespace
}  // namespace engine
