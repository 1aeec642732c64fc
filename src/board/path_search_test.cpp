/*
 * Checks CheckTwoPoint in two ways. Hand-drawn boards pin the exact corner points of the path, and
 * random boards compare the answer for each pair of tiles with a separate search. In that
 * comparison MinTurns gives the fewest turns possible, which decides both whether a path may be
 * found and how many points it must have, and ExpectValidPath then walks the drawn points cell by
 * cell. The last test holds the search to reusing the caller's vector.
 */
#include "board/path_search.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

#include "board/board_test_support.h"

namespace lumora {
namespace {

using test::BoardFromRows;
using test::Cell;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// The path holds corner points only, with both ends included: two points for a straight run, three
// for one turn, four for two turns.
struct PathCase {
    std::string name;
    Grid<Cell> grid;
    Point p1;
    Point p2;
    std::vector<Point> path;  // empty: no path
};

// Points are {row, column}, counted from the ring. Several boards allow more than one path with
// the same number of turns, and the expected one fixes which is preferred. A change to the search
// order can therefore fail here although the new path is just as short.
std::vector<PathCase> PathCases() {
    return {
        {"side by side",
         BoardFromRows({"......", ".AA...", "......"}),
         {1, 1},
         {1, 2},
         {{1, 1}, {1, 2}}},
        {"straight runs from p1 to p2 right to left",
         BoardFromRows({"......", ".A..A.", ".BBBB.", "......"}),
         {1, 4},
         {1, 1},
         {{1, 4}, {1, 1}}},
        {"straight down a column",
         BoardFromRows({".....", ".A...", ".....", ".A...", "....."}),
         {3, 1},
         {1, 1},
         {{3, 1}, {1, 1}}},
        {"one turn through the corner on p1's row first",
         BoardFromRows({"......", "......", "..A...", "......", "....A.", "......"}),
         {2, 2},
         {4, 4},
         {{2, 2}, {2, 4}, {4, 4}}},
        {"one turn through the corner on p1's column when the other is taken",
         BoardFromRows({"......", "......", "..AB..", "......", "....A.", "......"}),
         {2, 2},
         {4, 4},
         {{2, 2}, {4, 2}, {4, 4}}},
        {"both corners taken: first turning cell to the right",
         BoardFromRows({"......", "......", "..A.B.", "......", "..B.A.", "......"}),
         {2, 2},
         {4, 4},
         {{2, 2}, {2, 3}, {4, 3}, {4, 4}}},
        {"tile between in a column: first turning cell to the left, nearest first",
         BoardFromRows({".....", "..A..", "..B..", "..A..", "....."}),
         {1, 2},
         {3, 2},
         {{1, 2}, {1, 1}, {3, 1}, {3, 2}}},
        {"over the top ring between tiles of the top row",
         BoardFromRows({"........", ".BACCA..", "........"}),
         {1, 2},
         {1, 5},
         {{1, 2}, {0, 2}, {0, 5}, {1, 5}}},
        {"down the left ring column past tiles in column 1",
         BoardFromRows({"......", ".AB...", ".B....", ".B....", ".AB...", "......"}),
         {1, 1},
         {4, 1},
         {{1, 1}, {1, 0}, {4, 0}, {4, 1}}},
        {"three turns needed: no path",
         BoardFromRows(
             {".......", ".AB....", ".B.....", ".......", ".....B.", "....BA.", "......."}),
         {1, 1},
         {5, 5},
         {}},
        {"walled in: no path",
         BoardFromRows({".....", ".BBB.", ".BAB.", ".BBB.", ".A...", "....."}),
         {2, 2},
         {4, 1},
         {}},
        {"a cell never joins itself", BoardFromRows({"....", ".A..", "...."}), {1, 1}, {1, 1}, {}},
        {"a point off the grid joins nothing",
         BoardFromRows({"....", ".A..", "...."}),
         {1, 1},
         {1, 4},
         {}},
    };
}

// Each case runs twice, with drawing on and then off. The result must be the same both times, but
// with drawing off the vector must end empty even when a path exists.
TEST(BoardPathSearch, CasesFindTheExpectedPathAndLeavePointsClean) {
    for (const PathCase& c : PathCases()) {
        SCOPED_TRACE(c.name);
        // Five leftover points are more than the four a two-turn path needs, so stale entries show
        // up whether the search finds a path or not.
        const Point junk(9, 9);
        std::vector<Point> points{junk, junk, junk, junk, junk};
        EXPECT_EQ(CheckTwoPoint(c.grid, c.p1, c.p2, true, points), !c.path.empty());
        EXPECT_THAT(points, ElementsAreArray(c.path));

        // Junk goes in again because the first call leaves the vector empty in the no-path cases,
        // where the check below would otherwise prove nothing.
        points.assign(3, junk);
        EXPECT_EQ(CheckTwoPoint(c.grid, c.p1, c.p2, false, points), !c.path.empty());
        EXPECT_THAT(points, IsEmpty());
    }
}

// The fewest turns of any path from p1 to p2 through empty cells inside the grid, found by a
// breadth-first search over (cell, heading); INT_MAX when there is none.
int MinTurns(const Grid<Cell>& grid, Point p1, Point p2) {
    // Headings 0 to 3 are up, down, left and right; the same number is the last part of the index
    // into best.
    constexpr int kDr[4] = {-1, 1, 0, 0};
    constexpr int kDc[4] = {0, 0, -1, 1};
    const int rows = grid.Rows(), cols = grid.Cols();
    // Fewest turns with which each cell was entered under each heading. The heading is part of the
    // key because it decides whether the next step costs a turn: a cell reached with equal turns
    // from two sides can lead on at different cost.
    std::vector<int> best(static_cast<std::size_t>(rows * cols * 4), INT_MAX);
    struct State {
        int row, col, dir, turns;
    };
    std::deque<State> queue;
    // Starting once under each heading makes the first step free in every direction.
    for (int d = 0; d < 4; ++d) queue.push_back({p1.Row, p1.Col, d, 0});
    int found = INT_MAX;
    while (!queue.empty()) {
        const State s = queue.front();
        queue.pop_front();
        for (int d = 0; d < 4; ++d) {
            const int r = s.row + kDr[d], c = s.col + kDc[d];
            if (!grid.InBounds(r, c)) continue;
            const int turns = s.turns + (d == s.dir ? 0 : 1);
            // The target is tested before the empty-cell check because p2 normally holds a tile
            // and would be rejected there. The minimum is needed because a state with 1 turn may
            // turn into p2 for 2 while another state with 1 turn, still queued, goes straight in
            // for 1.
            if (Point(r, c) == p2) {
                found = std::min(found, turns);
                continue;
            }
            if (grid(r, c)) continue;
            int& seen = best[static_cast<std::size_t>((r * cols + c) * 4 + d)];
            // Only a strict improvement is queued again, which is what makes the search end.
            if (turns >= seen) continue;
            seen = turns;
            // Going straight costs nothing, so that state goes to the front and a turn goes to the
            // back. This keeps the queue ordered by turns.
            if (d == s.dir)
                queue.push_front({r, c, d, turns});
            else
                queue.push_back({r, c, d, turns});
        }
    }
    return found;
}

// A drawn path must start at p1, end at p2, run in straight axis-aligned segments and cross
// only empty cells (corners included) inside the grid.
void ExpectValidPath(const Grid<Cell>& grid, Point p1, Point p2, const std::vector<Point>& path) {
    // Must stop here on a shorter path, since front() and back() need a non-empty vector.
    ASSERT_GE(path.size(), 2u);
    EXPECT_EQ(path.front(), p1);
    EXPECT_EQ(path.back(), p2);
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        const Point a = path[i], b = path[i + 1];
        ASSERT_TRUE(a.Row == b.Row || a.Col == b.Col) << a << " to " << b;
        ASSERT_FALSE(a == b) << "repeated point " << a;
        // The step is the sign of the difference on each axis: from (1,4) to (1,1) it is (0,-1).
        const int dr = (b.Row > a.Row) - (b.Row < a.Row);
        const int dc = (b.Col > a.Col) - (b.Col < a.Col);
        // Visits the cells strictly between a and b, none when they are neighbours. The two
        // assertions above are needed for the loop to end: from a point off the line, or from b
        // itself, stepping would never arrive at b.
        for (Point p(a.Row + dr, a.Col + dc); !(p == b); p = Point(p.Row + dr, p.Col + dc)) {
            ASSERT_TRUE(grid.InBounds(p));
            EXPECT_FALSE(grid.At(p)) << "segment crosses the tile at " << p;
        }
        // The two ends hold tiles and are exempt. The index stops one short of the last point, so
        // a is a corner whenever i is above 0.
        if (i > 0) {
            ASSERT_TRUE(grid.InBounds(a));
            EXPECT_FALSE(grid.At(a)) << "turns on the tile at " << a;
        }
    }
}

TEST(BoardPathSearch, AgreesWithBreadthFirstSearchOnRandomBoards) {
    engine::Random random(7);
    std::vector<Point> points;
    int joined = 0, refused = 0;
    for (int board = 0; board < 300; ++board) {
        const int rows = random.Range(3, 11), cols = random.Range(3, 11);
        const Grid<Cell> grid = test::RandomBoard(random, rows, cols, random.Range(0.2f, 0.8f), 1);
        std::vector<Point> tiles;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                if (grid(r, c)) tiles.emplace_back(r, c);
        // Takes each pair in both orders, so every tile serves as start and as end.
        for (const Point p1 : tiles) {
            for (const Point p2 : tiles) {
                if (p1 == p2) continue;
                const int turns = MinTurns(grid, p1, p2);
                const bool found = CheckTwoPoint(grid, p1, p2, true, points);
                // Two turns is the limit of the rule. A pair with no path at all gives INT_MAX and
                // so also counts as refused.
                ASSERT_EQ(found, turns <= 2) << "p1 " << p1 << " p2 " << p2;
                // Joining must not depend on the order of the points. This call has drawing off
                // and empties the vector, so the path is drawn again below before it is checked.
                ASSERT_EQ(CheckTwoPoint(grid, p2, p1, false, points), found);
                if (!found) {
                    ++refused;
                    continue;
                }
                ++joined;
                ASSERT_TRUE(CheckTwoPoint(grid, p1, p2, true, points));
                // The checks go from fewer turns to more, so the path drawn has the fewest.
                ASSERT_EQ(points.size(), static_cast<std::size_t>(turns) + 2);
                ExpectValidPath(grid, p1, p2, points);
            }
        }
    }
    // Both outcomes must be well represented for the comparison to mean anything.
    EXPECT_GT(joined, 1000);
    EXPECT_GT(refused, 1000);
}

// A path over the ring needs four points, the longest kind. Once the first call has made room for
// it, ten more must neither reallocate nor change the capacity.
TEST(BoardPathSearch, DrawnSearchReusesTheCallersBuffer) {
    const Grid<Cell> grid = BoardFromRows({"........", ".BACCA..", "........"});
    std::vector<Point> points;
    ASSERT_TRUE(CheckTwoPoint(grid, {1, 2}, {1, 5}, true, points));
    const Point* storage = points.data();
    const std::size_t capacity = points.capacity();
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(CheckTwoPoint(grid, {1, 2}, {1, 5}, true, points));
    EXPECT_EQ(points.data(), storage);
    EXPECT_EQ(points.capacity(), capacity);
    EXPECT_GE(capacity, 4u);
}

}  // namespace
}  // namespace lumora
