/*
 * Checks that a FakeGame value and the art set it picks lead back to each other, and that lookups
 * stop at the ends of a list or without one.
 */
#include "play/tile_art.h"

#include <gtest/gtest.h>

namespace lumora {
namespace {

TEST(TileArtTest, TheFakeGameFlagPicksTheSetAndEntriesStayInRange) {
    TileArt art;
    // The two sizes differ, so a type count tells which set was chosen.
    art.Monster.resize(3);
    art.Lumora.resize(5);
    const struct {
        int fakeGame;
        const CharaterSpritesList* set;
    } choices[] = {{1, &art.Lumora}, {0, &art.Monster}, {2, &art.Monster}, {-1, &art.Monster}};
    for (const auto& c : choices) {
        EXPECT_EQ(&art.Choose(c.fakeGame), c.set) << c.fakeGame;
        // The value kept for a set chooses that set again.
        EXPECT_EQ(&art.Choose(art.SetOf(c.set)), c.set) << c.fakeGame;
    }

    // Five entries make 4 the last type and 5 the first without one.
    const CharaterSpritesList* shown = &art.Choose(1);
    EXPECT_EQ(TileArt::TypeCount(shown), 5);
    EXPECT_EQ(TileArt::Entry(shown, 0), &art.Lumora[0]);
    EXPECT_EQ(TileArt::Entry(shown, 4), &art.Lumora[4]);
    EXPECT_EQ(TileArt::Entry(shown, 5), nullptr);
    EXPECT_EQ(TileArt::Entry(shown, -1), nullptr);
    EXPECT_EQ(TileArt::Entry(nullptr, 0), nullptr);
    EXPECT_EQ(TileArt::TypeCount(nullptr), 0);
}

}  // namespace
}  // namespace lumora
