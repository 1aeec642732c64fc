#include "presentation/charater.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>

#include "presentation/presentation_test_support.h"

namespace lumora {
namespace {

using testing::BoardViewTest;

class CharaterTest : public BoardViewTest {
  protected:
    Charater& SpawnBird(engine::Vector3 at) {
        return GamePool<Charater>::Spawn(engine, art.flying, at);
    }
};

// A seed whose first draws send a picture to `side` (0 right, 1 left) at height 0, found the way
// Charater::Bay draws them.
std::uint64_t SeedFor(int side) {
    for (std::uint64_t seed = 1;; ++seed) {
        engine::Random probe(seed);
        const int drawnSide = probe.Range(0, 2);
        if (drawnSide == side && probe.Range(-5, 5) == 0) return seed;
    }
}

TEST_F(CharaterTest, InitShowsTheTypesBoardPictureOrNothing) {
    art.art.push_back({});  // type 3: a type with no pictures at all
    struct Case {
        const char* name;
        int loai;
        bool registered;
        const engine::Sprite* shown;
    };
    const Case cases[] = {
        {"known type", 2, true, art.art[2].LiecMat[0].get()},
        {"type without pictures", 3, true, nullptr},
        {"type past the list", 4, true, nullptr},
        {"negative type", -1, true, nullptr},
        {"no board owner", 0, false, nullptr},
    };
    Item& tile = SpawnTile(0, {0, 0, 0});
    Charater& picture = *tile.Charater;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.registered)
            artRegistration = BoardArt::Register(engine, art);
        else
            artRegistration.Reset();
        tile.InitItem(1);  // something shown before, and a selected look to undo
        picture.LiecMat();
        picture.SprIndex = 3;
        picture.InitCharater(c.loai);
        EXPECT_EQ(picture.Render->GetSprite().get(), c.shown);
        EXPECT_EQ(picture.State, CharaterStates::None);
        EXPECT_EQ(picture.SprIndex, 0);
    }
}

TEST_F(CharaterTest, FliesToTheDrawnSideAtFiveUnitsASecondFacingItsWay) {
    struct Flight {
        const char* name;
        int side;
        float x;
        engine::Vector3 facing;
    };
    const Flight flights[] = {
        {"right", 0, 8, Charater::RightScale},
        {"left", 1, -8, Charater::LeftScale},
    };
    for (const Flight& f : flights) {
        SCOPED_TRACE(f.name);
        engine.LooksRandom().Seed(SeedFor(f.side));
        Charater& bird = SpawnBird({0, 0, 0});
        bird.Bay(art.art[1]);
        EXPECT_EQ(bird.State, CharaterStates::Bay);
        EXPECT_EQ(bird.Render->GetSprite(), art.art[1].Bay[0]);
        EXPECT_EQ(bird.GetTransform().LocalScale(), f.facing);

        // Eight units at five a second: 1.6 s, at an even pace.
        runner.Seconds(0.8f);
        EXPECT_NEAR(bird.GetTransform().Position().x, f.x / 2, 0.1f);
        EXPECT_FLOAT_EQ(bird.GetTransform().Position().y, 0);
        runner.Seconds(0.75f);
        EXPECT_TRUE(IsSpawned(bird));
        runner.Seconds(0.1f);
        EXPECT_FALSE(IsSpawned(bird));
        EXPECT_EQ(bird.GetTransform().Position(), (engine::Vector3{f.x, 0, 0}));
    }
}

TEST_F(CharaterTest, DrawnHeightsAreWholeUnitsFromMinus5To4) {
    std::set<int> heights;
    std::set<float> sides;
    for (int flight = 0; flight < 400; ++flight) {
        Charater& bird = SpawnBird({0, 0, 0});
        bird.Bay(art.art[0]);
        engine.Frame(3.0f);  // longer than any flight: it lands and goes back to the pool
        ASSERT_FALSE(IsSpawned(bird));
        const engine::Vector3 end = bird.GetTransform().Position();
        ASSERT_EQ(end.y, std::round(end.y));
        heights.insert(static_cast<int>(end.y));
        sides.insert(end.x);
    }
    EXPECT_EQ(heights.size(), 10u);
    EXPECT_EQ(*heights.begin(), -5);
    EXPECT_EQ(*heights.rbegin(), 4);
    EXPECT_EQ(sides, (std::set<float>{-8, 8}));
}

TEST_F(CharaterTest, APictureTakenBackMidFlightFliesItsNextFlightToTheEnd) {
    Charater& bird = SpawnBird({0, 0, 0});
    bird.BayTo(art.art[0], {8, 0});
    runner.Seconds(0.5f);
    GamePool<Charater>::RecycleAll(engine);  // the board is cleared while it flies
    Charater& again = SpawnBird({0, 0, 0});
    ASSERT_EQ(&again, &bird);
    again.BayTo(art.art[1], {-8, 0});
    // The first flight would have landed after 1.6 s; the second needs its own 1.6 s.
    runner.Seconds(1.3f);
    EXPECT_TRUE(IsSpawned(again));
    EXPECT_LT(again.GetTransform().Position().x, -6);
}

}  // namespace
}  // namespace lumora
