/*
 * Checks the cell addressing, bounds and size limits of Grid, and how a Point prints. The main
 * grid is 3 x 5, not square, so a mix-up of rows and columns shows.
 */
#include "board/grid.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>

namespace lumora {
namespace {

TEST(BoardGrid, CellsAreAddressedByRowThenColumn) {
    Grid<std::optional<int>> grid(3, 5);
    EXPECT_EQ(grid.Rows(), 3);
    EXPECT_EQ(grid.Cols(), 5);
    grid(1, 3) = 7;
    grid.At(Point(2, 4)) = 9;
    EXPECT_EQ(grid.At(Point(1, 3)), 7);
    EXPECT_EQ(grid(2, 4), 9);
    // Each cell is its own: nothing else changed.
    int filled = 0;
    // Stepping by the 3 rows instead of the 5 columns would put (1,3) and (2,0) both at index 6,
    // and this count would be 3.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c) filled += grid(r, c) ? 1 : 0;
    EXPECT_EQ(filled, 2);
    EXPECT_FALSE(grid(1, 4));
    EXPECT_FALSE(grid(2, 3));
}

TEST(BoardGrid, InBounds) {
    const Grid<int> grid(3, 5);
    const struct {
        int row, col;
        bool in;
    } cases[] = {{0, 0, true},   {2, 4, true},   {3, 0, false}, {0, 5, false},
                 {-1, 0, false}, {0, -1, false}, {2, 0, true},  {0, 4, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(grid.InBounds(c.row, c.col), c.in) << c.row << "," << c.col;
        EXPECT_EQ(grid.InBounds(Point(c.row, c.col)), c.in) << c.row << "," << c.col;
    }
    // The row count becomes 0, so even (0,0) is out of bounds.
    const Grid<int> none(-2, 4);
    EXPECT_EQ(none.Rows(), 0);
    EXPECT_FALSE(none.InBounds(0, 0));
}

// 64 x 64 is exactly the limit of 4096 cells; 2 x 64 fails for lack of an inner row.
TEST(BoardGrid, SizeLimits) {
    EXPECT_TRUE(GridSizeUsable(3, 3));
    EXPECT_TRUE(GridSizeUsable(64, 64));
    EXPECT_FALSE(GridSizeUsable(2, 64));
    EXPECT_FALSE(GridSizeUsable(65, 64));
    EXPECT_FALSE(GridSizeUsable(1 << 20, 1 << 20));  // the product would overflow an int
}

TEST(BoardGrid, PointPrintsAsRowAndColumn) {
    std::ostringstream out;
    out << Point(3, 12);
    EXPECT_EQ(out.str(), "(3,12)");
}

}  // namespace
}  // namespace lumora
