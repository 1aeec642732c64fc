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
    const int level = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE("'" + c.text + "'");
        EXPECT_EQ(ParseLevelDims(c.text).has_value(), c.dims.has_value());
        ExpectDims(LevelDimsFor(c.text, level), c.dims.value_or(FallbackLevelDims(level)));
    }
}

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

TEST(BoardLevelTable, MoveTypeCyclesFromLevelSix) {
    const int expected[][2] = {{0, 0},  {5, 0},  {6, 1},  {7, 2},  {12, 7},
                               {13, 8}, {14, 0}, {15, 1}, {23, 0}, {24, 1}};
    for (const auto& [level, type] : expected) EXPECT_EQ(MoveType(level), type) << level;
}

TEST(BoardLevelTable, CellsAreCentredOnTheOrigin) {
    const BoardLayout layout(8, 8);
    const struct {
        int row, col;
        float x, y;
    } cases[] = {
        {0, 0, -3.01f, 3.01f}, {1, 1, -2.15f, 2.15f}, {7, 7, 3.01f, -3.01f}, {1, 6, 2.15f, 2.15f}};
    for (const auto& c : cases) {
        const engine::Vector3 p = layout.CellToWorld(c.row, c.col);
        EXPECT_NEAR(p.x, c.x, 1e-4f) << c.row << "," << c.col;
        EXPECT_NEAR(p.y, c.y, 1e-4f) << c.row << "," << c.col;
        EXPECT_EQ(p.z, 0.0f);
    }
    // Rows and columns differ: opposite corners still mirror each other.
    const BoardLayout tall(16, 12);
    const engine::Vector3 first = tall.CellToWorld(0, 0), last = tall.CellToWorld(15, 11);
    EXPECT_NEAR(first.x, -last.x, 1e-4f);
    EXPECT_NEAR(first.y, -last.y, 1e-4f);
    EXPECT_NEAR(first.x, -11 * 0.86f / 2, 1e-4f);
    EXPECT_NEAR(first.y, 15 * 0.86f / 2, 1e-4f);
}

TEST(BoardLevelTable, CameraFitsTheInnerCells) {
    const struct {
        int rows, cols;
        float screenW, screenH, halfHeight;
    } cases[] = {
        {8, 8, 7.515f, 13.36f, 6.68f},     // fits: never zooms in
        {10, 10, 7.515f, 13.36f, 7.195f},  // width decides
        {16, 12, 7.515f, 13.36f, 8.993f},  // width decides
        {16, 12, 20.0f, 10.0f, 11.49f},    // a wide screen: height decides
        {2, 2, 7.515f, 13.36f, 6.68f},     // nothing inside limits nothing
        {8, 8, 0.0f, 13.36f, 6.68f},       // no screen yet: base view
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.rows << "x" << c.cols << " on " << c.screenW << "x" << c.screenH);
        EXPECT_NEAR(CameraHalfHeight(c.rows, c.cols, c.screenW, c.screenH), c.halfHeight, 0.01f);
    }
}

}  // namespace
}  // namespace lumora
