/*
 * Checks the eight DonMap rules from two sides. Drawn boards pin the final layout and the exact
 * order of moves, and random boards are compared with a model that knows nothing of moves and only
 * describes where the tiles of a line end up. RunRule drives both through the dispatcher and
 * records each move while carrying it out. ExpectedLine builds the model's answer for one row or
 * column with Pack. A last test runs one rule on pointers to tiles that store their own position.
 */
#include "board/shifting.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "board/board_test_support.h"

namespace lumora {
namespace {

using test::BoardFromRows;
using test::Cell;
using test::RowsOf;
using ::testing::ElementsAreArray;

// Target first, then source, in the argument order of the swap action: {1, 2, 1, 3} takes the tile
// at (1,3) to (1,2).
struct Move {
    int toRow, toCol, fromRow, fromCol;
    bool operator==(const Move&) const = default;
};

// Prints source before target, the reverse of the field order.
std::ostream& operator<<(std::ostream& out, const Move& m) {
    return out << "(" << m.fromRow << "," << m.fromCol << ")->(" << m.toRow << "," << m.toCol
               << ")";
}

// Runs a rule through the dispatcher with an action that moves the cell and records the move,
// checking on the way that every move takes a tile into an empty cell.
std::vector<Move> RunRule(int moveType, Grid<Cell>& grid) {
    // The move has to be carried out at once because the rule reads this same grid between moves.
    // In ".A.B.C." packed left, B goes from column 3 to 2, and only then is column 3 empty and
    // able to take C. The two checks come before MoveCell, which turns the source empty and the
    // target full.
    std::vector<Move> moves;
    DonMapByMoveType(moveType, grid, [&](int r1, int c1, int r2, int c2) {
        EXPECT_FALSE(grid(r1, c1)) << "target (" << r1 << "," << c1 << ") holds a tile";
        EXPECT_TRUE(grid(r2, c2)) << "source (" << r2 << "," << c2 << ") is empty";
        moves.push_back({r1, c1, r2, c2});
        MoveCell(grid, r1, c1, r2, c2);
    });
    return moves;
}

// The order of moves is part of the expectation, not just the set of them.
struct ShiftCase {
    std::string name;
    int moveType;
    Grid<Cell> before;
    std::vector<std::string> after;
    std::vector<Move> moves;
};

// The middle index is the length divided by 2, ring included. With 8 columns it is 4, and rule 5
// counts that column to the right half, so a tile there goes to column 6. With 10 columns it is 5:
// rule 7 first brings B from 7 to 5, then A from 2 to 4. If the right side is empty, the nearest
// left tile takes column 5 itself.
std::vector<ShiftCase> ShiftCases() {
    return {
        {"left packs a row keeping order",
         1,
         BoardFromRows({".......", ".A.B.C.", "......."}),
         {".......", ".ABC...", "......."},
         {{1, 2, 1, 3}, {1, 3, 1, 5}}},
        {"right packs a row",
         2,
         BoardFromRows({".......", ".A.B...", "......."}),
         {".......", "....AB.", "......."},
         {{1, 5, 1, 3}, {1, 4, 1, 1}}},
        {"down falls keeping order",
         3,
         BoardFromRows({"...", ".A.", "...", ".B.", "...", "..."}),
         {"...", "...", "...", ".A.", ".B.", "..."},
         {{4, 1, 3, 1}, {3, 1, 1, 1}}},
        {"up rises",
         4,
         BoardFromRows({"...", "...", ".A.", "...", ".B.", "..."}),
         {"...", ".A.", ".B.", "...", "...", "..."},
         {{1, 1, 2, 1}, {2, 1, 4, 1}}},
        {"apart: a tile in the middle column goes right, never left",
         5,
         BoardFromRows({"........", "....A...", "........"}),
         {"........", "......A.", "........"},
         {{1, 6, 1, 4}}},
        {"apart: the halves split at the middle column",
         5,
         BoardFromRows({"........", ".A.BC...", "........"}),
         {"........", ".AB...C.", "........"},
         {{1, 2, 1, 3}, {1, 6, 1, 4}}},
        {"apart: a tile in the middle row goes down, never up",
         6,
         BoardFromRows({"...", "...", "...", "...", ".A.", "...", "...", "..."}),
         {"...", "...", "...", "...", "...", "...", ".A.", "..."},
         {{6, 1, 4, 1}}},
        {"together: the right part moves onto the middle column first",
         7,
         BoardFromRows({"..........", "..A....B..", ".........."}),
         {"..........", "....AB....", ".........."},
         {{1, 5, 1, 7}, {1, 4, 1, 2}}},
        {"together: with nothing on the right the left part takes the middle column",
         7,
         BoardFromRows({"..........", ".A.B......", ".........."}),
         {"..........", "....AB....", ".........."},
         {{1, 5, 1, 3}, {1, 4, 1, 1}}},
        {"together: tiles below the middle row rise into it",
         8,
         BoardFromRows({"...", "...", "...", "...", "...", "...", "...", "...", "...", "...", ".A.",
                        "...", ".B.", "...", ".C.", "..."}),
         {"...", "...", "...", "...", "...", "...", "...", "...", ".A.", ".B.", ".C.", "...", "...",
          "...", "...", "..."},
         {{8, 1, 10, 1}, {9, 1, 12, 1}, {10, 1, 14, 1}}},
        {"move type 0 moves nothing",
         0,
         BoardFromRows({".......", ".A.B.C.", "......."}),
         {".......", ".A.B.C.", "......."},
         {}},
        {"an unknown move type moves nothing",
         9,
         BoardFromRows({".......", ".A.B.C.", "......."}),
         {".......", ".A.B.C.", "......."},
         {}},
    };
}

// The loop variable is not const because RunRule shifts the tiles inside c.before, which holds the
// result by the time it is compared with c.after.
TEST(BoardShifting, CasesMoveTheExpectedTilesInOrder) {
    for (ShiftCase& c : ShiftCases()) {
        SCOPED_TRACE(c.name);
        const std::vector<Move> moves = RunRule(c.moveType, c.before);
        EXPECT_THAT(RowsOf(c.before), ElementsAreArray(c.after));
        EXPECT_THAT(moves, ElementsAreArray(c.moves));
    }
}

// The result tells whether the move type names a rule, not whether a tile moved: on this empty
// board nothing can move, yet types 1 to 8 must return true.
TEST(BoardShifting, DispatcherReportsWhetherARuleRan) {
    Grid<Cell> grid(5, 5);
    EXPECT_FALSE(DonMapByMoveType(0, grid));
    for (int type = 1; type <= 8; ++type) EXPECT_TRUE(DonMapByMoveType(type, grid));
    EXPECT_FALSE(DonMapByMoveType(9, grid));
    EXPECT_FALSE(DonMapByMoveType(-1, grid));
}

// The outcome of each rule stated as packing: the tiles of a range of one line, in their order,
// laid side by side from an anchor cell.
using Line = std::vector<Cell>;

// Reads from before and writes to after, so packing one range cannot disturb the input of the
// next. Toward the low end the first tile lies on the anchor; otherwise the last one does. Two
// tiles with anchor 5 packed toward the high end land on 4 and 5. The anchor may lie just outside
// lo..hi, in which case the caller must make sure that cell is free. A range with lo above hi
// changes nothing.
void Pack(const Line& before, Line& after, int lo, int hi, bool towardLow, int anchor) {
    std::vector<Cell> tiles;
    for (int i = lo; i <= hi; ++i)
        if (before[i]) tiles.push_back(before[i]);
    for (int i = lo; i <= hi; ++i) after[i].reset();
    for (std::size_t k = 0; k < tiles.size(); ++k) {
        const int i = towardLow ? anchor + static_cast<int>(k)
                                : anchor - static_cast<int>(tiles.size() - 1 - k);
        after[i] = tiles[k];
    }
}

bool AnyTile(const Line& line, int lo, int hi) {
    for (int i = lo; i <= hi; ++i)
        if (line[i]) return true;
    return false;
}

// One line (a row for rules 1, 2, 5, 7; a column for the others) with its ring cells at both
// ends, n cells long.
Line ExpectedLine(int rule, const Line& before) {
    const int n = static_cast<int>(before.size());
    const int last = n - 2, mid = n / 2;
    Line after = before;
    // A line of fewer than three cells is all ring.
    if (last < 1) return after;
    switch (rule) {
        case 1:
        case 4:
            Pack(before, after, 1, last, true, 1);
            break;
        case 2:
        case 3:
            Pack(before, after, 1, last, false, last);
            break;
        // The middle cell belongs to the high half. For a line of three cells mid is 1, so the low
        // range 1..0 is empty and only the high half is packed.
        case 5:
            Pack(before, after, 1, mid - 1, true, 1);
            Pack(before, after, mid, last, false, last);
            break;
        case 6:
            Pack(before, after, mid, last, false, last);
            Pack(before, after, 1, mid - 1, true, 1);
            break;
        // The high part is packed first because Pack clears its range, and that would wipe a low
        // tile already laid on mid. Whether the high part has tiles is read from before and
        // decides if the low part stops at mid - 1 or takes mid.
        case 7: {
            const bool right = AnyTile(before, mid, last);
            Pack(before, after, mid, last, true, mid);
            Pack(before, after, 1, mid - 1, false, right ? mid - 1 : mid);
            break;
        }
        // Here the middle cell belongs to the low part, unlike in rules 5 to 7. With 8 cells the
        // ranges are 1..4 and 5..6. The low part goes first for the same reason: the other part
        // may end up on mid.
        case 8: {
            const bool upper = AnyTile(before, 1, mid);
            Pack(before, after, 1, mid, false, mid);
            Pack(before, after, mid + 1, last, true, upper ? mid + 1 : mid);
            break;
        }
    }
    return after;
}

// Besides the final layout, this holds the moves themselves to the promises in the header: along
// one line, inside the ring, and at most once per tile.
TEST(BoardShifting, EveryRuleMatchesItsPackingOnRandomBoards) {
    engine::Random random(11);
    for (int rule = 1; rule <= 8; ++rule) {
        const bool alongRows = rule == 1 || rule == 2 || rule == 5 || rule == 7;
        for (int board = 0; board < 150; ++board) {
            const int rows = random.Range(3, 13), cols = random.Range(3, 13);
            Grid<Cell> grid = test::RandomBoard(random, rows, cols, random.Range(0.1f, 0.9f), 0);
            // RunRule changes grid, so the starting layout is kept for the model.
            const Grid<Cell> before = grid;
            SCOPED_TRACE(::testing::Message() << "rule " << rule << " on " << rows << "x" << cols);

            const std::vector<Move> moves = RunRule(rule, grid);

            // Counts by cell value, which works only while no two tiles on the board share a
            // value.
            std::map<int, int> movesPerTile;
            for (const Move& m : moves) {
                EXPECT_TRUE(m.toRow == m.fromRow || m.toCol == m.fromCol) << m;
                EXPECT_EQ(alongRows, m.toRow == m.fromRow) << m;
                // Neither end of a move may touch the ring.
                for (const int row : {m.toRow, m.fromRow}) EXPECT_TRUE(row >= 1 && row <= rows - 2);
                for (const int col : {m.toCol, m.fromCol}) EXPECT_TRUE(col >= 1 && col <= cols - 2);
                const int id = *grid(m.toRow, m.toCol);
                EXPECT_EQ(++movesPerTile[id], 1) << "tile " << id << " moved twice";
                // Moved once, so it must already sit where the tile moved to.
                EXPECT_EQ(before(m.fromRow, m.fromCol), grid(m.toRow, m.toCol));
            }

            const int lines = alongRows ? rows : cols;
            const int length = alongRows ? cols : rows;
            // Ring lines are compared too. The rules skip them while ExpectedLine packs whatever
            // it is given, so this relies on the ring holding no tiles.
            for (int l = 0; l < lines; ++l) {
                Line line(static_cast<std::size_t>(length)), got(line);
                for (int i = 0; i < length; ++i) {
                    line[i] = alongRows ? before(l, i) : before(i, l);
                    got[i] = alongRows ? grid(l, i) : grid(i, l);
                }
                ASSERT_EQ(got, ExpectedLine(rule, line)) << "line " << l;
            }
        }
    }
}

TEST(BoardShifting, ControllerActionSeesEveryMove) {
    // The controller's action also updates each tile's own position; the rule must hand it the
    // target and source in that order so the tile ends where the grid holds it.
    struct Tile {
        int Id;
        Point P;
    };
    // Tiles in columns 1, 3 and 5 of a row whose last inner column is 5. Packing right leaves Id 2
    // alone, then moves Id 1 to column 4 and Id 0 to column 3.
    std::array<Tile, 3> tiles{{{0, {1, 1}}, {1, {1, 3}}, {2, {1, 5}}}};
    Grid<Tile*> grid(3, 7);
    for (Tile& t : tiles) grid.At(t.P) = &t;
    DonMap2(grid, [&](int r1, int c1, int r2, int c2) {
        MoveCell(grid, r1, c1, r2, c2);
        // Must follow MoveCell, since the target cell holds the tile's pointer only after the
        // move.
        grid(r1, c1)->P = Point(r1, c1);
    });
    // The stored position of each tile must lead back to that same tile in the grid.
    for (const Tile& t : tiles) EXPECT_EQ(grid.At(t.P), &t);
    EXPECT_EQ(tiles[0].P, Point(1, 3));
    EXPECT_EQ(tiles[2].P, Point(1, 5));
}

}  // namespace
}  // namespace lumora
