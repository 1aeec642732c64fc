/*
 * Pins down Evaluate by its results: the end values of the curves, how far they stray from [0, 1],
 * and a few known points. Sample reduces a curve to its Range for the overshoot tests. Both
 * kAllEases and the cases table are filled by hand, so a new Ease value is tested only once it is
 * added there.
 */
#include "engine/ease.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr Ease kAllEases[] = {Ease::Linear, Ease::OutSine, Ease::OutQuad, Ease::OutBack,
                              Ease::InOutBack};

// The largest and smallest values a curve takes on a fine sampling of [0, 1].
struct Range {
    float lo = 0;
    float hi = 0;
};
Range Sample(Ease ease) {
    Range r{Evaluate(ease, 0), Evaluate(ease, 0)};
    // The value at 0 seeds both bounds and i = 1000 gives exactly 1, so both ends are sampled.
    for (int i = 1; i <= 1000; ++i) {
        const float v = Evaluate(ease, i / 1000.0f);
        r.lo = std::min(r.lo, v);
        r.hi = std::max(r.hi, v);
    }
    return r;
}

TEST(EaseTest, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (Ease ease : kAllEases) {
        SCOPED_TRACE(static_cast<int>(ease));
        EXPECT_NEAR(Evaluate(ease, 0), 0, 1e-6f);
        EXPECT_NEAR(Evaluate(ease, 1), 1, 1e-6f);
    }
}

TEST(EaseTest, OnlyTheBackCurvesLeaveTheUnitRange) {
    struct Case {
        Ease ease;
        bool undershoots;
        bool overshoots;
    };
    const Case cases[] = {
        {Ease::Linear, false, false}, {Ease::OutSine, false, false}, {Ease::OutQuad, false, false},
        {Ease::OutBack, false, true}, {Ease::InOutBack, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        const Range r = Sample(c.ease);
        EXPECT_EQ(r.lo < -1e-4f, c.undershoots);
        EXPECT_EQ(r.hi > 1 + 1e-4f, c.overshoots);
    }
}

// The peak lies near t = 0.58, where u = -0.42 gives about 1 - 0.2 + 0.3 = 1.1.
TEST(EaseTest, OutBackOvershootsByTheUsualTenPercent) {
    // The 1.70158 constant is chosen so the curve peaks about 10% past its end.
    EXPECT_NEAR(Sample(Ease::OutBack).hi, 1.1f, 0.002f);
}

TEST(EaseTest, CurvesMatchTheirTextbookShapes) {
    EXPECT_FLOAT_EQ(Evaluate(Ease::Linear, 0.3f), 0.3f);
    EXPECT_FLOAT_EQ(Evaluate(Ease::OutQuad, 0.5f), 0.75f);
    EXPECT_NEAR(Evaluate(Ease::OutSine, 0.5f), std::sqrt(0.5f), 1e-6f);
    // In-out curves mirror about their midpoint.
    EXPECT_NEAR(Evaluate(Ease::InOutBack, 0.5f), 0.5f, 1e-6f);
    // At t = 0.25 the curve gives about -0.0997 and at 0.75 about 1.0997, which add up to 1.
    for (float t : {0.1f, 0.25f, 0.4f})
        EXPECT_NEAR(Evaluate(Ease::InOutBack, t) + Evaluate(Ease::InOutBack, 1 - t), 1, 1e-5f);
}

}  // namespace
}  // namespace engine
