/*
 * Checks the level rules with tables of inputs and expected results: the built-in sizes, the
 * reading of the size text, the test for a playable size and the cycle of compaction rules. Each
 * loop names its case in the failure message and goes on after a mismatch, so one run shows all
 * the bad rows. ExpectDims does the comparing where a whole LevelDims is expected.
 */
#include "board/level_table.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace lumora {
namespace {

void ExpectDims(const LevelDims& got, const LevelDims& want) {
    EXPECT_FLOAT_EQ(got.MaxTime, want.MaxTime);
    EXPECT_EQ(got.NumColl, want.NumColl);
    EXPECT_EQ(got.NumRow, want.NumRow);
}

// The levels sit on both sides of each step: 5 and 6, 8 and 9, 17 and 18. A negative level falls
// in the first band.
TEST(BoardLevelTable, FallbackTableByLevel) {
    const struct {
        int level;
        LevelDims dims;
    } cases[] = {
        {-1, {60, 8, 8}},    {0, {60, 8, 8}},     {5, {60, 8, 8}},
        {6, {50, 8, 8}},     {8, {50, 8, 8}},     {9, {200, 10, 10}},
        {17, {200, 10, 10}}, {18, {500, 12, 16}}, {250, {500, 12, 16}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        ExpectDims(FallbackLevelDims(c.level), c.dims);
    }
}

TEST(BoardLevelTable, ConfigTextIsUsedOnlyWhenItReadsWhole) {
    const struct {
        std::string text;
        std::optional<LevelDims> dims;  // empty: the fallback replaces all three values
    } cases[] = {
        {"90:8:10", LevelDims{90, 8, 10}},
        {" 90.5 :\t8 : 10 ", LevelDims{90.5f, 8, 10}},
        {"+45:+6:-3", LevelDims{45, 6, -3}},  // sizes are the controller's to check
        {"5.:8:8", LevelDims{5, 8, 8}},
        {".5:8:8", LevelDims{0.5f, 8, 8}},
        {"1e2:8:8", LevelDims{100, 8, 8}},
        {"-2.5E-1:8:8", LevelDims{-0.25f, 8, 8}},
        {"", std::nullopt},
        {"90:8", std::nullopt},
        {"90:8:10:4", std::nullopt},
        {"90:8:10:", std::nullopt},
        {"abc:8:10", std::nullopt},
        {"90:8.0:10", std::nullopt},
        {"90:8:1x", std::nullopt},
        {"90::10", std::nullopt},
        {"9 0:8:10", std::nullopt},
        {"90,5:8:10", std::nullopt},
        {".:8:8", std::nullopt},
        {"1e:8:8", std::nullopt},
        {"1e999:8:8", std::nullopt},
        {"90:99999999999:10", std::nullopt},
        {"90:-:10", std::nullopt},
    };
    // Level 20 falls back to 500:12:16, which no readable row holds, so a fallback can't pass for
    // parsed text.
    const int level = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE("'" + c.text + "'");
        EXPECT_EQ(ParseLevelDims(c.text).has_value(), c.dims.has_value());
        ExpectDims(LevelDimsFor(c.text, level), c.dims.value_or(FallbackLevelDims(level)));
    }
}

// The -8 x -8 row needs the check of each side, since its product is a positive 64. 100000 x
// 100000 is too big for a 32-bit int and must still fail.
TEST(BoardLevelTable, DimsUsable) {
    const struct {
        LevelDims dims;
        bool usable;
    } cases[] = {
        {{60, 8, 8}, true},   {{500, 12, 16}, true}, {{1, 3, 3}, true},
        {{60, 2, 8}, false},  {{60, 8, 2}, false},   {{60, -8, -8}, false},
        {{60, 64, 64}, true}, {{60, 65, 64}, false}, {{60, 100000, 100000}, false},
        {{0, 8, 8}, false},   {{-5, 8, 8}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.dims.MaxTime << ":" << c.dims.NumColl << ":" << c.dims.NumRow);
        EXPECT_EQ(DimsUsable(c.dims), c.usable);
    }
}

// From level 6 the rule is (level - 5) % 9: level 13 gives 8, level 14 gives 9 % 9 = 0 and level
// 24 gives 19 % 9 = 1.
TEST(BoardLevelTable, MoveTypeCyclesFromLevelSix) {
    const int expected[][2] = {{0, 0},  {5, 0},  {6, 1},  {7, 2},  {12, 7},
                               {13, 8}, {14, 0}, {15, 1}, {23, 0}, {24, 1}};
    for (const auto& [level, type] : expected) EXPECT_EQ(MoveType(level), type) << level;
}

}  // namespace
}  // namespace lumora
