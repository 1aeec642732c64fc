#include "engine/resources.h"

#include <gtest/gtest.h>

#include <memory>

namespace engine {
namespace {

std::shared_ptr<const Sprite> Picture(const char* source, std::uint64_t generation = 0) {
    auto sprite = std::make_shared<Sprite>();
    sprite->source = source;
    sprite->generation = generation;
    return sprite;
}

TEST(ResourcesTest, ReplacingASpriteMakesItANewerGeneration) {
    Resources resources;
    const auto first = Picture("art/cat.png");
    resources.Add("character/cat", first);
    EXPECT_EQ(resources.LoadSprite("character/cat"), first) << "a first add is stored as given";
    EXPECT_EQ(resources.LoadSprite("character/cat")->generation, 0u);

    resources.Add("character/cat", Picture("art/cat.png"));
    EXPECT_EQ(resources.LoadSprite("character/cat")->generation, 1u);
    EXPECT_EQ(resources.LoadSprite("character/cat")->source, "art/cat.png");
    resources.Add("character/cat", Picture("art/cat.png"));
    EXPECT_EQ(resources.LoadSprite("character/cat")->generation, 2u);
    EXPECT_EQ(first->generation, 0u) << "the sprite handed out before is left as it was";

    // A caller that numbers its own generations keeps a newer number.
    const auto own = Picture("art/cat.png", 7);
    resources.Add("character/cat", own);
    EXPECT_EQ(resources.LoadSprite("character/cat"), own);

    // Other paths count on their own.
    resources.Add("character/dog", Picture("art/dog.png"));
    EXPECT_EQ(resources.LoadSprite("character/dog")->generation, 0u);
}

TEST(ResourcesTest, GenerationsOutliveAClear) {
    // A backend may still hold the picture from before the clear; the one added after it must
    // read as newer.
    Resources resources;
    resources.Add("ui/banner", Picture("banner.png"));
    resources.Add("ui/banner", Picture("banner.png"));
    resources.Clear();
    EXPECT_EQ(resources.LoadSprite("ui/banner"), nullptr);
    resources.Add("ui/banner", Picture("banner.png"));
    EXPECT_EQ(resources.LoadSprite("ui/banner")->generation, 2u);
}

}  // namespace
}  // namespace engine
