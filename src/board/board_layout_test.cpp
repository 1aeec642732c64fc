#include "board/board_layout.h"

#include <gtest/gtest.h>

namespace lumora {
namespace {

TEST(BoardLayoutTest, CellsAreCentredOnTheOrigin) {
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

TEST(BoardLayoutTest, CameraFitsTheInnerCells) {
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
