/*
 * Puts pooled tiles through being shown, selected, hinted, shaken, moved and broken, advancing a
 * simulated clock between steps and then reading the tile's angle, scale, face colour, collider
 * and pool membership. The waits are chosen around the tile's own durations: a reading is taken
 * just before or just after an effect should end. Several tests read the same value twice, at once
 * and again later, because a tween that was left running would overwrite a value that had only
 * been reset.
 */
#include "presentation/item.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/particle_burst.h"
#include "presentation/presentation_test_support.h"

namespace lumora {
namespace {

using testing::BoardViewTest;

class ItemTest : public BoardViewTest {
  protected:
    // The tests compare this with negative angles, so they rely on the angle keeping its sign: -15
    // must not come back as 345.
    static float Turn(const Item& tile) { return tile.GetTransform().LocalEulerAngles().z; }
    // Returns the sprite's address, so a comparison checks for the very same sprite object; null
    // means the picture shows nothing.
    static const engine::Sprite* Picture(const Item& tile) {
        return tile.Charater->Render->GetSprite().get();
    }
    // Stands in for a tap: it gives the collider found at a world point, or null when there is
    // none or it is switched off.
    engine::BoxCollider2D* Tapped(engine::Vector2 at) { return engine.Physics().Raycast(at); }
    // A break outlives its tile: the sparks stay out for 3 s and the picture may still be flying.
    // Without this, a second pass would count the first pass's leftovers in SpawnedObjects.
    void ClearPools() {
        GamePool<Item>::RecycleAll(engine);
        GamePool<Charater>::RecycleAll(engine);
        GamePool<BreakEffect>::RecycleAll(engine);
    }
};

TEST_F(ItemTest, ATapCannotCatchATileDuringItsFirstFifthOfASecond) {
    const Item* first = nullptr;
    // Each showing counts, the first from the template and the next from the pool.
    for (int showing = 0; showing < 2; ++showing) {
        SCOPED_TRACE(showing);
        Item& tile = SpawnTile(0, {2, 3, 0});
        if (first != nullptr) {
            ASSERT_EQ(&tile, first);
        }
        first = &tile;
        EXPECT_EQ(Tapped({2, 3}), nullptr);
        // Still inside the 0.2 s pop-in; the further 0.1 s below makes 0.25 s, when the collider
        // must be back on.
        runner.Seconds(0.15f);
        EXPECT_EQ(Tapped({2, 3}), nullptr);
        runner.Seconds(0.1f);
        EXPECT_EQ(Tapped({2, 3}), tile.Collider.Get());
        // One cell of 0.86 units: the neighbour's spot is not this tile's.
        EXPECT_EQ(Tapped({2.4f, 3.4f}), tile.Collider.Get());
        // Half of 0.86 is 0.43, which puts the right edge at 2.43: 2.4 hits and 2.45 misses.
        EXPECT_EQ(Tapped({2.45f, 3}), nullptr);
        tile.Recycle();
    }
}

TEST_F(ItemTest, SelectSwingsEndlesslyBetweenPlusAndMinus15AndRestartsFromPlus15) {
    Item& tile = SpawnTile(0, {0, 0, 0});
    // The reference tile: it is first selected when the other is selected again, so any difference
    // between them comes from the earlier wobble.
    Item& fresh = SpawnTile(1, {1, 0, 0});
    tile.Select();
    EXPECT_FLOAT_EQ(Turn(tile), 15);
    EXPECT_EQ(tile.Charater->State, CharaterStates::Liec);
    // One swing takes 0.2 s, so 0.5 s is halfway through the third, well away from the +15 start.
    runner.Seconds(0.5f);

    // Selected again mid-swing, it moves exactly as a tile selected for the first time.
    tile.Select();
    fresh.Select();
    EXPECT_FLOAT_EQ(Turn(tile), 15);
    float lowest = 15;
    float highest = -15;
    for (int frame = 0; frame < 120; ++frame) {
        runner.Frames(1);
        ASSERT_FLOAT_EQ(Turn(tile), Turn(fresh)) << "frame " << frame;
        lowest = std::min(lowest, Turn(fresh));
        highest = std::max(highest, Turn(fresh));
    }
    // Frames sample the swing at separate moments and may miss its exact ends, hence the 0.5
    // degree allowance. Past 15 only rounding is allowed, since the wobble must not overshoot.
    EXPECT_NEAR(lowest, -15, 0.5f);
    EXPECT_NEAR(highest, 15, 0.5f);
    EXPECT_GE(lowest, -15.001f);
    EXPECT_LE(highest, 15.001f);
}

TEST_F(ItemTest, DeselectLevelsTheTileAndLeavesTheRestAlone) {
    for (bool selected : {true, false}) {
        SCOPED_TRACE(selected ? "selected" : "not selected");
        Item& tile = SpawnTile(2, {0, 0, 0});
        runner.Seconds(0.3f);
        if (selected) {
            tile.Select();
            // Halfway through the 0.1 s lift, so Deselect has to stop a scale tween that is still
            // running as well as the wobble.
            runner.Seconds(0.05f);
        } else {
            // With no wobble to stop, a tilt set by hand shows that Deselect levels the tile in
            // any case.
            tile.GetTransform().SetLocalEulerAngles({0, 0, 7});
        }
        tile.Deselect();
        EXPECT_EQ(tile.GetTransform().LocalEulerAngles(), engine::Vector3::Zero());
        EXPECT_EQ(tile.Charater->State, CharaterStates::None);
        // A wobble that was levelled but not killed would have tilted the tile again by now.
        runner.Seconds(0.3f);
        EXPECT_EQ(tile.GetTransform().LocalEulerAngles(), engine::Vector3::Zero());
        EXPECT_EQ(Picture(tile), art.art[2].LiecMat[0].get());
        EXPECT_EQ(tile.Face->GetColor(), engine::Color::White());
        EXPECT_EQ(Tapped({0, 0}), tile.Collider.Get());
        EXPECT_TRUE(IsSpawned(tile));
        tile.Recycle();
    }
}

// The player's choice and the hint look different: the selection lifts, the hint glows; both
// end with Deselect, and neither looks like the other meanwhile.
TEST_F(ItemTest, ASelectionLiftsAHintGlowsAndDeselectEndsBoth) {
    Item& chosen = SpawnTile(0, {0, 0, 0});
    Item& hinted = SpawnTile(1, {1, 0, 0});
    runner.Seconds(0.3f);  // both have popped in
    chosen.Select();
    hinted.ShowHint();
    bool glowed = false;
    // Ten steps make 1.0 s, enough for the glow to go out and back once (2 x 0.45 s). Blue is read
    // because it changes most, from 1.0 down to 0.3, so a dip below 0.6 is easy to catch.
    for (int step = 0; step < 10; ++step) {
        runner.Seconds(0.1f);
        EXPECT_FLOAT_EQ(chosen.Face->GetColor().b, 1.0f);
        EXPECT_FLOAT_EQ(hinted.GetTransform().LocalScale().x, 1.0f);
        if (hinted.Face->GetColor().b < 0.6f) glowed = true;
    }
    EXPECT_FLOAT_EQ(chosen.GetTransform().LocalScale().x, Item::kLiftScale);
    EXPECT_TRUE(glowed);
    // After 1.0 s the wobble has made five swings of 0.2 s and is near an end, not passing through
    // zero.
    EXPECT_NE(Turn(hinted), 0.0f);  // the hint wobbles as a selection does

    chosen.Deselect();
    hinted.Deselect();
    runner.Seconds(0.3f);
    for (Item* tile : {&chosen, &hinted}) {
        EXPECT_FLOAT_EQ(tile->GetTransform().LocalScale().x, 1.0f);
        EXPECT_EQ(tile->Face->GetColor(), engine::Color::White());
        EXPECT_FLOAT_EQ(Turn(*tile), 0.0f);
    }
}

// A wrong pair shakes: the picture swings sideways about its tile and comes back to rest,
// while the tile itself stays in its cell.
TEST_F(ItemTest, AShakeSwingsThePictureAndReturnsItToRest) {
    Item& tile = SpawnTile(0, {2, 1, 0});
    runner.Seconds(0.3f);
    const engine::Vector3 rest = tile.Charater->GetTransform().LocalPosition();
    tile.Shake();
    float widest = 0;
    // The frames have to outlast the 0.36 s shake, because the rest position is compared exactly
    // afterwards. That works since the swing is multiplied by 1 - t, which is 0 at the end.
    for (int frame = 0; frame < 30; ++frame) {
        runner.Frames(1);
        widest = std::max(widest, std::abs(tile.Charater->GetTransform().LocalPosition().x));
        EXPECT_EQ(tile.GetTransform().Position(), (engine::Vector3{2, 1, 0}));
    }
    // The first peak comes at t = 1/12, where the swing is 11/12 of 0.09, about 0.083. The
    // dying-out factor keeps it under the full distance.
    EXPECT_GT(widest, Item::kShakeDistance / 2);
    EXPECT_LE(widest, Item::kShakeDistance);
    EXPECT_EQ(tile.Charater->GetTransform().LocalPosition(), rest);
    EXPECT_EQ(tile.Collider->Enabled(), true);
}

TEST_F(ItemTest, DeselectingASlidingTileLetsItArriveAndInitClearsMoving) {
    Item& tile = SpawnTile(2, {0, 0, 0});
    runner.Seconds(0.3f);
    tile.Select();
    tile.IsMoving = true;
    engine::Handle<Item> self = &tile;
    // The move is started directly on the tween manager, as another owner of the tile's transform
    // would do, and its completion is what clears the flag. If Deselect killed it, the tile would
    // stop short and stay marked as moving.
    engine.Tweens().Move(tile.GetTransform(), {0.86f, 0, 0}, 0.5f).OnComplete([self] {
        self->IsMoving = false;
    });
    runner.Seconds(0.2f);
    tile.Deselect();  // a press elsewhere takes the hint off this tile mid-slide
    // 0.2 s and 0.4 s together pass the 0.5 s slide.
    runner.Seconds(0.4f);
    EXPECT_NEAR(tile.GetTransform().Position().x, 0.86f, 1e-5);
    EXPECT_FALSE(tile.IsMoving);

    tile.IsMoving = true;
    // This move has no completion handler, so only InitItem can clear the flag.
    engine.Tweens().Move(tile.GetTransform(), {0, 0, 0}, 0.5f);
    tile.InitItem(3);
    EXPECT_FALSE(tile.IsMoving);
}

TEST_F(ItemTest, EatingBreaksTheTileAndSendsItsPictureFlyingWhenTheBoardAsks) {
    for (bool birds : {true, false}) {
        SCOPED_TRACE(birds ? "birds fly" : "no birds");
        // Read when the break ends, in EndBreak, so it must be set before the tile is eaten.
        art.showBirdFly = birds;
        const engine::Vector3 at{1.5f, -1, 0};
        Item& tile = SpawnTile(2, at);
        runner.Seconds(0.3f);
        tile.EatItem();
        EXPECT_EQ(Tapped(at.XY()), nullptr);

        // Sparks leave from the tile, also from a break effect cloned just now.
        ASSERT_EQ(GamePool<BreakEffect>::SpawnedObjects(engine).size(), 1u);
        BreakEffect& sparks = *GamePool<BreakEffect>::SpawnedObjects(engine).front();
        EXPECT_EQ(sparks.GetTransform().Position(), at);
        const auto* burst = sparks.Object().GetComponent<engine::ParticleBurst>();
        ASSERT_NE(burst, nullptr);
        ASSERT_FALSE(burst->Particles().empty());
        for (const engine::Particle& p : burst->Particles()) ASSERT_EQ(p.position, at);

        // Over to -15 in the first 0.2 s, back to +15 in the next.
        runner.Seconds(0.2f);
        EXPECT_NEAR(Turn(tile), -15, 0.5f);
        // At 0.35 s the 0.3 s fade is over but the 0.4 s double swing is not: the tile is
        // invisible yet still in use, and no picture has left. The next 0.1 s passes the end of
        // the swing.
        runner.Seconds(0.15f);
        EXPECT_TRUE(IsSpawned(tile));
        EXPECT_FLOAT_EQ(tile.Face->GetColor().a, 0);
        EXPECT_TRUE(GamePool<Charater>::SpawnedObjects(engine).empty());
        runner.Seconds(0.1f);
        EXPECT_FALSE(IsSpawned(tile));
        EXPECT_FALSE(tile.Object().ActiveSelf());

        const auto& flying = GamePool<Charater>::SpawnedObjects(engine);
        if (birds) {
            ASSERT_EQ(flying.size(), 1u);
            const Charater& bird = *flying.front();
            EXPECT_EQ(bird.State, CharaterStates::Bay);
            // The flying picture is a separate pooled object that takes its sprites from the
            // broken tile's own picture, here type 2.
            EXPECT_EQ(bird.Render->GetSprite(), art.art[2].Bay[0]);
            // It left from the tile less than 0.1 s ago, at 5 units a second.
            const float gone =
                engine::Vector2::Distance(bird.GetTransform().Position().XY(), at.XY());
            EXPECT_LT(gone, 0.6f);
        } else {
            EXPECT_TRUE(flying.empty());
        }
        ClearPools();
    }
}

TEST_F(ItemTest, ASelectedTileBreaksWithTheSameSwingAsAnyOther) {
    Item& selected = SpawnTile(0, {0, 0, 0});
    Item& plain = SpawnTile(0, {1, 0, 0});
    runner.Seconds(0.3f);
    selected.Select();
    // Leaves the wobble in mid-course, so the break has to reset the angle to +15 to match the
    // plain tile.
    runner.Seconds(0.1f);
    selected.EatItem();
    plain.EatItem();
    for (int frame = 0; frame < 20; ++frame) {
        runner.Frames(1);
        ASSERT_FLOAT_EQ(Turn(selected), Turn(plain)) << "frame " << frame;
    }
    runner.Seconds(0.2f);
    EXPECT_FALSE(IsSpawned(selected));
    // Recycle does not stop tweens, so an endless wobble that survived the break would still be
    // found here.
    EXPECT_FALSE(engine.Tweens().IsTweening(&selected.GetTransform()));
}

TEST_F(ItemTest, InitItemDuringABreakEndsItWithoutRecyclingTheTile) {
    Item& tile = SpawnTile(0, {0, 0, 0});
    runner.Seconds(0.3f);
    tile.EatItem();
    // Both the fade and the swing are running at 0.1 s, so InitItem has two things to stop.
    runner.Seconds(0.1f);
    tile.InitItem(1);
    EXPECT_EQ(tile.Loai, 1);
    EXPECT_EQ(Picture(tile), art.art[1].LiecMat[0].get());
    // Far past 0.4 s, when an uninterrupted break would have called EndBreak and recycled the
    // tile.
    runner.Seconds(1.0f);
    EXPECT_TRUE(IsSpawned(tile));
    EXPECT_TRUE(tile.Object().ActiveSelf());
    EXPECT_TRUE(GamePool<Charater>::SpawnedObjects(engine).empty());
    EXPECT_EQ(tile.GetTransform().LocalEulerAngles(), engine::Vector3::Zero());
    // The fade was stopped too, not only undone for a moment.
    EXPECT_EQ(tile.Face->GetColor(), engine::Color::White());
}

TEST_F(ItemTest, ATileReusedAfterABreakIsOpaqueAndLevelAgain) {
    Item& tile = SpawnTile(0, {0, 0, 0});
    tile.EatItem();
    runner.Seconds(0.5f);
    ASSERT_FALSE(IsSpawned(tile));
    // The pool hands back a tile as it was left, so the idle one is still transparent; the white
    // seen after the next spawn has really been restored.
    EXPECT_FLOAT_EQ(tile.Face->GetColor().a, 0);

    Item& again = SpawnTile(1, {2, 2, 0});
    ASSERT_EQ(&again, &tile);
    EXPECT_EQ(again.Face->GetColor(), engine::Color::White());
    EXPECT_EQ(again.GetTransform().LocalEulerAngles(), engine::Vector3::Zero());
    // Long enough for a leftover fade to show, and past the pop-in, so the collider that the break
    // switched off must be on again.
    runner.Seconds(0.3f);
    EXPECT_EQ(again.Face->GetColor(), engine::Color::White());
    EXPECT_EQ(Tapped({2, 2}), again.Collider.Get());
}

TEST_F(ItemTest, PlayFlashRunsTheHalfSecondFlashFromItsStart) {
    Item& tile = SpawnTile(0, {0, 0, 0});
    tile.PlayFlash();
    runner.Seconds(0.3f);
    EXPECT_EQ(tile.FlashAni->CurrentState(), Item::kFlashState);
    const float midway = tile.FlashAni->NormalizedTime();
    EXPECT_GT(midway, 0.4f);
    tile.PlayFlash();
    runner.Frames(1);
    // A clip that merely carried on would be at or beyond midway. With 0.3 s of a 0.5 s clip
    // played, midway is about 0.6, so the limit is about 0.15 one frame after the restart.
    EXPECT_LT(tile.FlashAni->NormalizedTime(), midway / 4);
    runner.Seconds(0.55f);
    EXPECT_TRUE(tile.FlashAni->IsIdle());
}

}  // namespace
}  // namespace lumora
