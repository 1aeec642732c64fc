/*
 * Checks both forms of ShufflePass and GetRandomCell. As the outcome is random, the tests mostly
 * hold to what must be true for any draw: the same cells stay occupied, the same tiles remain, and
 * each tile takes part in one swap. The form with actions is run with a swap that keeps its own
 * count and sets the moving flags the pass reads back.
 */
#include "board/shuffle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "board/board_test_support.h"

namespace lumora {
namespace {

using test::Cell;

// Covers the ring as well, so a tile that strayed there would show up as a difference.
std::vector<Point> Occupied(const Grid<Cell>& grid) {
    std::vector<Point> cells;
    for (int r = 0; r < grid.Rows(); ++r)
        for (int c = 0; c < grid.Cols(); ++c)
            if (grid(r, c)) cells.emplace_back(r, c);
    return cells;
}

// Ignores position, so equal counts before and after mean no tile was lost, doubled or changed.
std::map<int, int> TypeCounts(const Grid<Cell>& grid) {
    std::map<int, int> counts;
    for (const Point p : Occupied(grid)) ++counts[*grid.At(p)];
    return counts;
}

TEST(BoardShuffle, PassKeepsTheTilesAndTheOccupiedCells) {
    engine::Random random(21);
    for (int board = 0; board < 50; ++board) {
        Grid<Cell> grid = test::RandomBoard(random, random.Range(3, 12), random.Range(3, 12),
                                            random.Range(0.3f, 1.0f), 6);
        const Grid<Cell> before = grid;
        ShufflePass(grid, random);
        EXPECT_EQ(Occupied(grid), Occupied(before));
        EXPECT_EQ(TypeCounts(grid), TypeCounts(before));
    }
}

TEST(BoardShuffle, PassReordersAFullBoard) {
    engine::Random random(4);
    // The inner 6 by 6 cells get distinct ids, so a differing cell means that its tile has
    // changed.
    Grid<Cell> grid(8, 8);
    int id = 0;
    for (int r = 1; r <= 6; ++r)
        for (int c = 1; c <= 6; ++c) grid(r, c) = id++;
    const Grid<Cell> before = grid;
    ShufflePass(grid, random);
    int moved = 0;
    for (int r = 1; r <= 6; ++r)
        for (int c = 1; c <= 6; ++c) moved += grid(r, c) != before(r, c) ? 1 : 0;
    // 36 tiles each swapped with a random partner: nearly all leave their cell.
    EXPECT_GT(moved, 18);
}

struct Tile {
    int Id;
    bool Moving;
};

TEST(BoardShuffle, EachTileThatIsNotMovingIsSwappedExactlyOnce) {
    engine::Random random(8);
    for (int board = 0; board < 50; ++board) {
        const int rows = random.Range(3, 12), cols = random.Range(3, 12);
        std::vector<Tile> tiles;
        // The grid keeps pointers into this vector, so it must not reallocate while it fills; rows
        // * cols is more than the inner cells can need.
        tiles.reserve(static_cast<std::size_t>(rows * cols));
        Grid<Tile*> grid(rows, cols);
        for (int r = 1; r <= rows - 2; ++r) {
            for (int c = 1; c <= cols - 2; ++c) {
                if (random.Value() < 0.3f) continue;
                // Some tiles are still moving from an earlier move and must stay out.
                tiles.push_back({static_cast<int>(tiles.size()), random.Value() < 0.2f});
                grid(r, c) = &tiles.back();
            }
        }
        // Recorded before the pass, because the swap action sets the same flags.
        std::vector<bool> wasMoving;
        for (const Tile& t : tiles) wasMoving.push_back(t.Moving);
        std::vector<int> swaps(tiles.size(), 0);

        ShufflePass(
            grid, random, [](const Tile* t) { return t->Moving; },
            [&](Point a, Point b) {
                Tile* ta = grid.At(a);
                Tile* tb = grid.At(b);
                ASSERT_TRUE(ta && tb);
                ASSERT_FALSE(ta->Moving || tb->Moving);
                ++swaps[ta->Id];
                // A tile may draw itself, and that counts as one swap, not two.
                if (tb != ta) ++swaps[tb->Id];
                std::swap(grid.At(a), grid.At(b));
                // Marking both keeps them out of later draws and visits, which is what limits each
                // tile to one swap.
                ta->Moving = tb->Moving = true;
            });

        for (const Tile& t : tiles) EXPECT_EQ(swaps[t.Id], wasMoving[t.Id] ? 0 : 1) << t.Id;
    }
}

// With a single tile the only possible partner is itself, so the action is still called once, with
// equal points.
TEST(BoardShuffle, ALoneTileSwapsWithItself) {
    engine::Random random(2);
    Grid<Cell> grid(9, 9);
    grid(4, 6) = 1;
    std::vector<std::pair<Point, Point>> swaps;
    ShufflePass(
        grid, random, [](const Cell&) { return false; },
        [&](Point a, Point b) { swaps.emplace_back(a, b); });
    ASSERT_EQ(swaps.size(), 1u);
    EXPECT_EQ(swaps[0], std::make_pair(Point(4, 6), Point(4, 6)));
}

TEST(BoardShuffle, GetRandomCellPicksTiles) {
    engine::Random random(6);
    Grid<Cell> grid(8, 8);
    // An empty board must return nothing instead of drawing forever.
    EXPECT_EQ(GetRandomCell(grid, random), std::nullopt);

    // A cell with the value 0 is still a tile; only a cell without a value is empty.
    grid(3, 5) = 0;
    EXPECT_EQ(GetRandomCell(grid, random), Point(3, 5));

    // Opposite corners of the inner area, so both the lowest and the highest row and column must
    // be drawable.
    grid(1, 1) = 0;
    grid(6, 6) = 0;
    std::map<std::pair<int, int>, int> picks;
    for (int i = 0; i < 300; ++i) {
        const std::optional<Point> p = GetRandomCell(grid, random);
        ASSERT_TRUE(p && grid.At(*p));
        ++picks[{p->Row, p->Col}];
    }
    EXPECT_EQ(picks.size(), 3u) << "every tile can be picked";
}

}  // namespace
}  // namespace lumora
