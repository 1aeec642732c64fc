/*
 * Checks the view's placement, the mapping of pointer positions into it and the shrinking of
 * oversized windows, each from a table of cases worked out by hand. The mapping test builds its
 * view with FitView from the output size, so its expected points also depend on the placement that
 * the first two tests pin down.
 */
#include "desktop/view_layout.h"

#include <gtest/gtest.h>

namespace lumora::desktop {
namespace {

// The side that runs out first sets the size, and the rest is split into bars. At 1000 x 960 the
// height allows 960 * 9 / 16 = 540 columns, leaving (1000 - 540) / 2 = 230 on the left. At 1920 x
// 1080 the width of 607.5 is expected as 608, not cut to 607.
TEST(ViewLayoutTest, FitsTheLargestCentredPortraitView) {
    struct Case {
        int w, h;
        ViewRect view;
    };
    const Case cases[] = {
        {540, 960, {0, 0, 540, 960}},       // exactly 9:16: no bars
        {1080, 1920, {0, 0, 1080, 1920}},   // HiDPI pixels of the same window
        {1000, 960, {230, 0, 540, 960}},    // wide: bars left and right
        {1920, 1080, {656, 0, 608, 1080}},  // landscape screen
        {540, 1200, {0, 120, 540, 960}},    // tall: bars above and below
        {541, 960, {0, 0, 540, 960}},       // one pixel too wide: the spare pixel is a bar
        {0, 0, {0, 0, 1, 1}},               // a window with no area yet
    };
    for (const Case& c : cases) {
        const ViewRect v = FitView(c.w, c.h);
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_EQ(v.x, c.view.x);
        EXPECT_EQ(v.y, c.view.y);
        EXPECT_EQ(v.width, c.view.width);
        EXPECT_EQ(v.height, c.view.height);
    }
}

// The bands come off the height before the view is fitted. A bottom band of 50 leaves 910 of 960
// rows, so the width is 511.875, rounded to 512, with 14 columns on each side. In the tall window
// 1100 rows are left for a view of 960, which is centred in them at y = 70.
TEST(ViewLayoutTest, KeepsTheBannerBandsFreeOfTheView) {
    struct Case {
        const char* name;
        int w, h, top, bottom;
        ViewRect view;
    };
    const Case cases[] = {
        {"no banner", 540, 960, 0, 0, {0, 0, 540, 960}},
        {"bottom strip: narrower view, bars beside", 540, 960, 0, 50, {14, 0, 512, 910}},
        {"both strips", 540, 960, 50, 50, {28, 50, 484, 860}},
        {"tall window: the strip takes from the bars", 540, 1200, 0, 100, {0, 70, 540, 960}},
        {"HiDPI strip", 1080, 1920, 0, 100, {28, 0, 1024, 1820}},
        {"strip taller than the window: a pixel is left", 540, 40, 0, 50, {269, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ViewRect v = FitView(c.w, c.h, c.top, c.bottom);
        EXPECT_EQ(v, c.view) << v.x << "," << v.y << " " << v.width << "x" << v.height;
        // Where the bands take the whole height, the one pixel left cannot keep clear of them: at
        // height 40 with a band of 50 the lower limit would be -10. Only the exact rectangle is
        // checked there.
        if (c.h > c.top + c.bottom) {
            EXPECT_GE(v.y, c.top) << "the view starts below the top band";
            EXPECT_LE(v.y + v.height, c.h - c.bottom) << "and ends above the bottom band";
        }
    }
}

// In the last case the scale is 2, so (480, 270) becomes (960, 540) in output pixels, and taking
// off the view's x of 656 gives (304, 540). Points in the left bar come out negative, and x = 540
// in a view 540 wide is already outside.
TEST(ViewLayoutTest, MapsWindowPointsToViewPixels) {
    struct Case {
        const char* name;
        engine::Vector2 window, output, point, expected;
        bool inside;
    };
    const Case cases[] = {
        {"plain centre", {540, 960}, {540, 960}, {270, 480}, {270, 480}, true},
        {"HiDPI doubles", {540, 960}, {1080, 1920}, {270, 480}, {540, 960}, true},
        {"top-left corner", {540, 960}, {540, 960}, {0, 0}, {0, 0}, true},
        {"right edge is past the view", {540, 960}, {540, 960}, {540, 100}, {540, 100}, false},
        {"left bar", {1000, 960}, {1000, 960}, {100, 480}, {-130, 480}, false},
        {"beside the left bar", {1000, 960}, {1000, 960}, {230, 480}, {0, 480}, true},
        {"lower bar", {540, 1200}, {540, 1200}, {270, 1150}, {270, 1030}, false},
        {"HiDPI with bars", {960, 540}, {1920, 1080}, {480, 270}, {304, 540}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ViewRect view = FitView(static_cast<int>(c.output.x), static_cast<int>(c.output.y));
        const engine::Vector2 p = WindowToView(c.point, c.window, c.output, view);
        EXPECT_FLOAT_EQ(p.x, c.expected.x);
        EXPECT_FLOAT_EQ(p.y, c.expected.y);
        EXPECT_EQ(InsideView(p, view), c.inside);
    }
}

// Fractions are cut, not rounded: 1200 x 700 on 1024 x 768 scales by 0.8533, and 597.33 becomes
// 597. A square of 16384 is held by the display's height of 1024, the smaller of the two ratios.
TEST(ViewLayoutTest, AWindowLargerThanTheDisplayShrinksToItKeepingItsShape) {
    struct Case {
        WindowSize asked;
        int displayW, displayH;
        WindowSize expected;
    };
    const Case cases[] = {
        {{540, 960}, 1920, 1080, {540, 960}},        // fits: as asked
        {{1080, 1920}, 1920, 1080, {607, 1080}},     // too tall
        {{16384, 16384}, 1280, 1024, {1024, 1024}},  // too big both ways
        {{1200, 700}, 1024, 768, {1024, 597}},       // too wide
        {{1920, 1080}, 1920, 1080, {1920, 1080}},    // exactly the display
        {{800, 600}, 0, 0, {800, 600}},              // the display does not say
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.asked.width << "x" << c.asked.height << " on "
                                          << c.displayW << "x" << c.displayH);
        EXPECT_EQ(FitWindowToDisplay(c.asked, c.displayW, c.displayH), c.expected);
    }
}

}  // namespace
}  // namespace lumora::desktop
