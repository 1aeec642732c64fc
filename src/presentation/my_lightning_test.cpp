/*
 * Checks the zigzag bolt through the points its renderer holds: a table of segments pins point
 * count, fixed ends and direction of shake, and two more tests cover the redraw per frame and the
 * timed return to the pool. A bolt is spawned from the pool and given its ends by SetLine, after
 * which `runner` steps the engine, because later redraws and the timer need frames to run.
 */
#include "presentation/my_lightning.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "presentation/presentation_test_support.h"

namespace lumora {
namespace {

using testing::BoardViewTest;

class MyLightningTest : public BoardViewTest {
  protected:
    MyLightning& Spawn() { return GamePool<MyLightning>::Spawn(engine, bolts); }
    // Returns a copy, so a snapshot stays as it was when the next redraw overwrites the renderer's
    // points.
    static std::vector<engine::Vector3> Points(const MyLightning& bolt) {
        return bolt.Line->Positions();
    }

    engine::Template<MyLightning> bolts = MakeLightningTemplate();
};

TEST_F(MyLightningTest, ZigzagsAcrossTheSegmentWithFixedEnds) {
    struct Segment {
        const char* name;
        engine::Vector2 s, e;
        std::size_t points;
        bool shakesUpAndDown;
    };
    // The count is the length over kSpacing, rounded down: 0.86 / 0.087 is about 9.9 and gives 9,
    // while 0.1 gives 1 and falls back to the two-point stroke. A difference of exactly 0.2 in x
    // is not above the threshold, so that bolt shakes sideways.
    const Segment segments[] = {
        {"one cell across", {0, 0}, {0.86f, 0}, 9, true},
        {"one cell down", {1, 1}, {1, 0.14f}, 9, false},
        {"0.2 across counts as upright", {0, 0}, {0.2f, -0.84f}, 9, false},
        {"three cells leftwards", {2.58f, 1}, {0, 1}, 29, true},
        {"too short to zigzag", {0, 0}, {0.1f, 0}, 2, true},
    };
    for (const Segment& seg : segments) {
        SCOPED_TRACE(seg.name);
        MyLightning& bolt = Spawn();
        bolt.SetLine(5, seg.s, seg.e);
        // Divides by the number of points, as Redraw does, not by the gaps between them: 0.86 over
        // 9 points steps by about 0.0956, which puts inner point 7 near 0.669.
        const engine::Vector2 step = (seg.e - seg.s) / static_cast<float>(seg.points);
        float widest = 0;
        for (int redraw = 0; redraw < 5; ++redraw) {
            const std::vector<engine::Vector3> points = Points(bolt);
            ASSERT_EQ(points.size(), seg.points);
            EXPECT_EQ(points.front(), engine::Vector3(seg.s));
            EXPECT_EQ(points.back(), engine::Vector3(seg.e));
            for (std::size_t i = 1; i + 1 < points.size(); ++i) {
                const engine::Vector2 onLine = seg.s + step * static_cast<float>(i);
                const engine::Vector2 off = points[i].XY() - onLine;
                const float along = seg.shakesUpAndDown ? off.x : off.y;
                const float across = seg.shakesUpAndDown ? off.y : off.x;
                ASSERT_NEAR(along, 0, 1e-5f) << "point " << i;
                ASSERT_LE(std::fabs(across), MyLightning::kJitter + 1e-5f) << "point " << i;
                ASSERT_EQ(points[i].z, 0);
                widest = std::max(widest, std::fabs(across));
            }
            runner.Frames(1);
        }
        // The two-point stroke has no inner points, so `widest` stays 0 there.
        if (seg.points > 2) {
            EXPECT_GT(widest, 0.05f);
        }
        bolt.Recycle();
    }
}

TEST_F(MyLightningTest, FlickersEveryFrameWithoutGrowingItsStorage) {
    MyLightning& bolt = Spawn();
    bolt.SetLine(5, {0, 0}, {0, 1.72f});
    const std::vector<engine::Vector3> first = Points(bolt);
    // The length is unchanged between redraws, so the point count is too and the buffer must not
    // move.
    const engine::Vector3* storage = bolt.Line->Positions().data();
    runner.Frames(1);
    const std::vector<engine::Vector3> second = Points(bolt);
    runner.Frames(1);
    EXPECT_NE(first, second);
    EXPECT_NE(second, Points(bolt));
    EXPECT_EQ(bolt.Line->Positions().data(), storage);
}

TEST_F(MyLightningTest, GoesBackToItsPoolAFifthOfASecondAfterSetLine) {
    for (int showing = 0; showing < 2; ++showing) {
        SCOPED_TRACE(showing);
        MyLightning& bolt = Spawn();
        runner.Seconds(0.5f);  // idle time before the match does not count
        bolt.SetLine(5, {0, 0}, {0.86f, 0});
        // 0.15 s is short of kLifetime (0.2 s); the 0.1 s that follows passes it.
        runner.Seconds(0.15f);
        EXPECT_TRUE(IsSpawned(bolt));
        EXPECT_TRUE(bolt.Object().ActiveSelf());
        runner.Seconds(0.1f);
        EXPECT_FALSE(IsSpawned(bolt));
        EXPECT_FALSE(bolt.Object().ActiveSelf());
    }
}

}  // namespace
}  // namespace lumora
