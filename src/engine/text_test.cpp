/*
 * Runs a table of markup strings through the parser, then checks on a real label that cached runs
 * follow changes of text and colour, and that labels ignore the pointer by default.
 */
#include "engine/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"

namespace engine {
namespace {

// A grey that no tag in the table uses, so text in the base colour cannot be mistaken for tagged
// text or merge with it.
constexpr Color kBase{0.5f, 0.5f, 0.5f, 1};
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kGreen{0, 1, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};

TEST(TextTest, ParsesColourMarkupIntoRuns) {
    struct Case {
        const char* markup;
        std::vector<TextRun> runs;
    };
    // Expected runs are already merged and free of empty pieces, so a coloured pair with nothing
    // inside gives an empty list. An alpha of 80 in hex becomes 128/255.
    const Case cases[] = {
        {"", {}},
        {"Score 120", {{"Score 120", kBase}}},
        {"Time <color=#FF0000>0:09</color> left",
         {{"Time ", kBase}, {"0:09", kRed}, {" left", kBase}}},
        {"<color=#ff0000>a<color=#00FF00>b</color>c</color>d",
         {{"a", kRed}, {"b", kGreen}, {"c", kRed}, {"d", kBase}}},
        {"<color=#0000FF80>x</color>", {{"x", {0, 0, 1, 128 / 255.0f}}}},
        {"<color=red>r</color><color=Blue>b</color><color=\"white\">w</color>",
         {{"r", kRed}, {"b", kBlue}, {"w", Color::White()}}},
        {"<color=yellow>y</color><color=black>k</color><color=orange>o</color>",
         {{"y", {1, 1, 0, 1}}, {"k", {0, 0, 0, 1}}, {"o", {1, 165 / 255.0f, 0, 1}}}},
        {"<color=red></color>", {}},
        // Not understood: shown as typed, in the label's colour.
        {"<b>bold</b>", {{"<b>bold</b>", kBase}}},
        {"<color=mauvish>x</color>", {{"<color=mauvish>x</color>", kBase}}},
        {"<color=#12345>x</color>", {{"<color=#12345>x</color>", kBase}}},
        {"a < b <color=red", {{"a < b <color=red", kBase}}},
        // Unbalanced: the unpaired tag is text, the paired ones still apply.
        {"<color=red>open", {{"<color=red>open", kBase}}},
        {"shut</color>", {{"shut</color>", kBase}}},
        {"<color=red>a<color=blue>b</color>", {{"<color=red>a", kBase}, {"b", kBlue}}},
        {"<color=red>a</color></color>b", {{"a", kRed}, {"</color>b", kBase}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markup);
        EXPECT_EQ(Text::ParseMarkup(c.markup, kBase), c.runs);
    }
}

TEST(TextTest, RunsFollowChangesToTheTextAndColour) {
    Engine e;
    auto& label = e.CreateObject("label").AddComponent<Text>("<color=red>3</color> moves");
    label.SetColor(kBase);
    // This first read also fills the cache; the changes below then have to replace runs that were
    // already parsed.
    EXPECT_EQ(label.Runs(), (std::vector<TextRun>{{"3", kRed}, {" moves", kBase}}));
    EXPECT_EQ(label.PlainText(), "3 moves");

    label.SetText("<color=blue>2</color> moves");
    EXPECT_EQ(label.Runs(), (std::vector<TextRun>{{"2", kBlue}, {" moves", kBase}}));
    // Only the base colour changes, without a new text, so the tagged "2" stays blue while the
    // rest turns green.
    label.SetColor(kGreen);
    EXPECT_EQ(label.Runs(), (std::vector<TextRun>{{"2", kBlue}, {" moves", kGreen}}));
}

TEST(TextTest, LabelsDoNotCatchThePointerByDefault) {
    Engine e;
    EXPECT_FALSE(e.CreateObject("label").AddComponent<Text>("Hi").RaycastTarget());
}

}  // namespace
}  // namespace engine
