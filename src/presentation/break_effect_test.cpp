/*
 * Shows the same break effect twice in a row on a simulated clock. The second showing has to reuse
 * the first one's object, so it also proves that switching a pooled effect on again fires a new
 * burst and schedules a new return.
 */
#include "presentation/break_effect.h"

#include <gtest/gtest.h>

#include "engine/particle_burst.h"
#include "presentation/presentation_test_support.h"

namespace lumora {
namespace {

using testing::BoardViewTest;

class BreakEffectTest : public BoardViewTest {};

TEST_F(BreakEffectTest, BurstsAndGoesBackToItsPoolThreeSecondsAfterEachShowing) {
    const BreakEffect* first = nullptr;
    for (int showing = 0; showing < 2; ++showing) {
        SCOPED_TRACE(showing);
        BreakEffect& sparks =
            GamePool<BreakEffect>::Spawn(engine, art.sparks, engine::Vector3{1, 1, 0});
        if (first != nullptr) {
            ASSERT_EQ(&sparks, first);
        }
        first = &sparks;
        const auto* burst = sparks.Object().GetComponent<engine::ParticleBurst>();
        ASSERT_NE(burst, nullptr);
        EXPECT_EQ(burst->Particles().size(), 12u);
        // 2.9 s stops just short of kLifetime (3.0) and the next 0.15 s just passes it.
        runner.Seconds(2.9f);
        EXPECT_TRUE(IsSpawned(sparks));
        EXPECT_FALSE(burst->IsAlive());  // the sparks are long gone before the effect is
        runner.Seconds(0.15f);
        EXPECT_FALSE(IsSpawned(sparks));
        EXPECT_FALSE(sparks.Object().ActiveSelf());
    }
}

}  // namespace
}  // namespace lumora
