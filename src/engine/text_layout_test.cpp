/*
 * Checks line breaking, alignment, scaling and placement of labels without a real font. The layout
 * tests pass hand-made runs to LayoutText with a measure function simple enough to work out the
 * expected widths by hand. The fixture tests build a real label in an engine and pair it with
 * hand-made draw items, to try the scale and placement steps separately.
 */
#include "engine/text_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/engine.h"
#include "engine/ui_system.h"

namespace engine {
namespace {

constexpr Color kBase{0.5f, 0.5f, 0.5f, 1};
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};
constexpr int kLineSkip = 12;

// A monospace font: ten pixels a byte, whatever the size.
int Measure(const std::string& text, int) {
    // Counts bytes, not characters, which is the same thing for the ASCII text used here.
    return static_cast<int>(text.size()) * 10;
}

TEST(TextLayoutTest, WrapsRunsAtWordBoundaries) {
    struct Case {
        const char* name;
        std::vector<TextRun> runs;
        int wrapWidth;
        // The pieces expected on each line; an empty inner list stands for a line without text.
        std::vector<std::vector<TextPiece>> lines;
        // The widest line, or 1 when there is no text, since a block is at least one pixel wide.
        int width;
    };
    // In the colour case "aa bb cc" would be 80 wide, so "cc" wraps; "cc dd" is exactly 50 and
    // fits, and the blue piece starts at 20 because it includes its space. In the two-coloured
    // case "xx ab" is 50 against a limit of 40, so "ab" wraps, and "cdef" then joins it without a
    // new width check, making 60.
    const Case cases[] = {
        {"empty", {}, 100, {{}}, 1},
        {"fits", {{"one two", kBase}}, 70, {{{"one two", kBase, 0}}}, 70},
        {"wraps",
         {{"one two three", kBase}},
         70,
         {{{"one two", kBase, 0}}, {{"three", kBase, 0}}},
         70},
        {"no wrap width", {{"one two three", kBase}}, 0, {{{"one two three", kBase, 0}}}, 130},
        // Spaces at the wrap and at the start of a line are dropped; runs of spaces shrink to one.
        {"spaces", {{"  one   two ", kBase}}, 40, {{{"one", kBase, 0}}, {{"two", kBase, 0}}}, 30},
        // The colour goes on across the wrap, and a space takes the colour it was typed in.
        {"colour across a wrap",
         {{"aa bb cc", kRed}, {" dd", kBlue}},
         50,
         {{{"aa bb", kRed, 0}}, {{"cc", kRed, 0}, {" dd", kBlue, 20}}},
         50},
        // A word wider than the line stands alone, uncut, wherever it comes.
        {"over-long word",
         {{"a verylongword b", kBase}},
         50,
         {{{"a", kBase, 0}}, {{"verylongword", kBase, 0}}, {{"b", kBase, 0}}},
         120},
        {"over-long first word",
         {{"verylongword", kBase}},
         50,
         {{{"verylongword", kBase, 0}}},
         120},
        // A word made of two colours is one word: it never breaks between them.
        {"two-coloured word",
         {{"xx ab", kBase}, {"cdef", kRed}},
         40,
         {{{"xx", kBase, 0}}, {{"ab", kBase, 0}, {"cdef", kRed, 20}}},
         60},
        {"line breaks",
         {{"a\n\nb c", kBase}},
         100,
         {{{"a", kBase, 0}}, {}, {{"b c", kBase, 0}}},
         30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TextBlock block =
            LayoutText(c.runs, 20, c.wrapWidth, kLineSkip, HorizontalAlign::Left, Measure);
        // Stops the case on a wrong line count, because the loop below indexes both lists.
        ASSERT_EQ(block.lines.size(), c.lines.size());
        for (std::size_t l = 0; l < c.lines.size(); ++l) {
            SCOPED_TRACE(l);
            EXPECT_EQ(block.lines[l].pieces, c.lines[l]);
            EXPECT_EQ(block.lines[l].y, static_cast<int>(l) * kLineSkip);
        }
        EXPECT_EQ(block.width, c.width);
        // Holds for empty input too: layout starts with one line, so the height is 12 and not the
        // minimum of 1.
        EXPECT_EQ(block.height, kLineSkip * static_cast<int>(c.lines.size()));
    }
}

TEST(TextLayoutTest, AlignsEachLineInsideTheBlock) {
    // At a wrap width of 40 this gives lines of 40 and 10, leaving 30 pixels to share out on the
    // short one.
    const std::vector<TextRun> runs{{"aaaa b", kBase}};
    struct Case {
        HorizontalAlign align;
        int shortLineX;
    };
    const Case cases[] = {
        {HorizontalAlign::Left, 0}, {HorizontalAlign::Center, 15}, {HorizontalAlign::Right, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.align));
        const TextBlock block = LayoutText(runs, 20, 40, kLineSkip, c.align, Measure);
        ASSERT_EQ(block.lines.size(), 2u);
        EXPECT_EQ(block.lines[0].x, 0);
        EXPECT_EQ(block.lines[0].width, 40);
        EXPECT_EQ(block.lines[1].x, c.shortLineX);
        EXPECT_EQ(block.lines[1].width, 10);
    }
}

TEST(TextLayoutTest, MeasuresAtTheLabelsPixelSize) {
    std::vector<int> sizes;
    const std::vector<TextRun> runs{{"a b", kBase}};
    LayoutText(runs, 31, 100, kLineSkip, HorizontalAlign::Left,
               [&](const std::string& s, int pixels) {
                   sizes.push_back(pixels);
                   return static_cast<int>(s.size());
               });
    // Without this the loop below would pass even if the measure function had not been called.
    ASSERT_FALSE(sizes.empty());
    for (int size : sizes) EXPECT_EQ(size, 31);
}

// The test framework builds a new fixture for each test, so changes to the label's size, colour or
// alignment do not carry over.
class LabelTest : public ::testing::Test {
  protected:
    UiDrawItem Item(Rect screen, Vector2 pixelScale, float alpha = 1) {
        UiDrawItem item;
        item.graphic = &text;
        item.screenRect = screen;
        item.pixelScale = pixelScale;
        item.groups.alpha = alpha;
        return item;
    }

    // Must stay declared before `text`: members are initialised in order, and the label is created
    // in this engine.
    Engine engine;
    Text& text = engine.CreateObject("label").AddComponent<Text>("Score", 20);
};

TEST_F(LabelTest, RendersAtTheCanvasScaleAndStretchesByTheElements) {
    // No canvas: a scale of 1. The element is popping in at 1.5 × 0.5.
    const std::optional<LabelScale> scale =
        LabelScaleFor(text, Item({0, 0, 300, 50}, {1.5f, 0.5f}));
    // The checks below dereference the optional, so an empty one has to end the test here.
    ASSERT_TRUE(scale);
    EXPECT_EQ(scale->pixels, 20);
    EXPECT_EQ(scale->wrapWidth, 200);  // the rectangle in rendered pixels
    EXPECT_FLOAT_EQ(scale->stretch.x, 1.5f);
    EXPECT_FLOAT_EQ(scale->stretch.y, 0.5f);

    EXPECT_FALSE(LabelScaleFor(text, Item({0, 0, 300, 50}, {0, 1})));  // squeezed flat
    // One pixel at a scale of 1 is below the minimum of two.
    text.SetFontSize(1);
    EXPECT_FALSE(LabelScaleFor(text, Item({0, 0, 300, 50}, {1, 1})));  // too small to read
}

TEST_F(LabelTest, PlacesTheBlockByAlignmentAndShadowsLightText) {
    const UiDrawItem item = Item({10, 20, 200, 100}, {1, 1}, 0.5f);
    // A stretch of 1 makes block pixels equal to screen pixels, so the positions below follow from
    // the rectangle alone.
    const LabelScale scale{20, 200, {1, 1}};
    struct Case {
        HorizontalAlign h;
        VerticalAlign v;
        Vector2 at;
    };
    // An 80 by 30 block leaves 120 by 70 spare in the rectangle. Half of that added to the corner
    // (10, 20) gives (70, 55), and all of it gives (130, 90).
    const Case cases[] = {
        {HorizontalAlign::Left, VerticalAlign::Top, {10, 20}},
        {HorizontalAlign::Center, VerticalAlign::Middle, {70, 55}},
        {HorizontalAlign::Right, VerticalAlign::Bottom, {130, 90}},
    };
    // Luminance about 0.99, well above the 0.5 limit for light text.
    text.SetColor({1, 1, 0.8f, 1});
    for (const Case& c : cases) {
        text.SetAlignment(c.h, c.v);
        const LabelPlacement place = PlaceLabel(text, item, scale, 80, 30);
        EXPECT_EQ(place.screen, (Rect{c.at.x, c.at.y, 80, 30}));
        ASSERT_TRUE(place.shadow);
        // The shadow moves straight down by 6% of the 20 pixel font size, which is 1.2 pixels.
        EXPECT_EQ(place.shadowScreen, (Rect{c.at.x, c.at.y + 20 * 0.06f, 80, 30}));
        EXPECT_FLOAT_EQ(place.shadowAlpha, 0.35f * 0.5f);
    }
    // Luminance about 0.11, so this colour counts as dark.
    text.SetColor({0.1f, 0.1f, 0.3f, 1});
    EXPECT_FALSE(PlaceLabel(text, item, scale, 80, 30).shadow) << "dark text needs no shadow";
}

}  // namespace
}  // namespace engine
