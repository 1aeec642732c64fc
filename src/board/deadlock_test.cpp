#include "board/deadlock.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "board/board_test_support.h"
#include "board/deadlock_test_support.h"
#include "board/pair_distribution.h"
#include "board/shifting.h"
#include "board/shuffle.h"
#include "engine/random.h"

namespace lumora {
namespace {

using test::BoardFromRows;
using test::Cell;
using Hint = std::optional<std::pair<Point, Point>>;

struct HintCase {
    std::string name;
    Grid<Cell> grid;
    Hint hint;
};

std::vector<HintCase> HintCases() {
    // Each letter is a tile type; only equal letters match.
    return {
        {"the first tile's neighbour", BoardFromRows({".....", ".AAB.", ".CDB.", "....."}),
         std::make_pair(Point(1, 1), Point(1, 2))},
        {"the tile earlier in row-major order comes first",
         BoardFromRows({"......", "....A.", ".BCD..", ".A....", "......"}),
         std::make_pair(Point(1, 4), Point(3, 1))},
        {"a walled-in equal pair is passed over for a pair joined over the ring",
         BoardFromRows({"......", ".BCDE.", ".FAGH.", ".IJAK.", ".ZLMZ.", "......"}),
         std::make_pair(Point(4, 1), Point(4, 4))},
        {"dead board: the only equal pair is walled in",
         BoardFromRows({"......", ".BCDE.", ".FAGH.", ".IJAK.", ".ZLMN.", "......"}), std::nullopt},
        {"empty board", Grid<Cell>(6, 6), std::nullopt},
    };
}

TEST(BoardDeadlock, CheckCanEatFindsTheFirstJoinablePair) {
    for (const HintCase& c : HintCases()) {
        SCOPED_TRACE(c.name);
        std::vector<Point> points{Point(9, 9)};
        EXPECT_EQ(CheckCanEat(c.grid, test::LoaiOf, points), c.hint);
        EXPECT_TRUE(points.empty());
    }
}

// The check's pair against the plain search over every cell, board after board. A board counts
// as dead when the plain search finds nothing although equal tiles are left.
class SameFirstPair {
  public:
    // Compares the two on `grid` (types read through loaiOf) and returns the pair. Stops the
    // test at the first board where they differ, showing the board.
    template <class LoaiOf>
    Hint Check(const Grid<Cell>& grid, LoaiOf&& loaiOf) {
        const Hint expected = test::CheckCanEatReference(grid, loaiOf, _points);
        const Hint found = CheckCanEat(grid, loaiOf, _points);
        ++Boards;
        if (!expected && HasEqualTiles(grid, loaiOf)) ++DeadBoards;
        if (found != expected) {
            ADD_FAILURE() << "board " << Boards << ", " << grid.Rows() << " x " << grid.Cols()
                          << ":\n"
                          << Show(grid) << "found " << Text(found) << ", expected "
                          << Text(expected);
            Failed = true;
        }
        return expected;
    }
    Hint Check(const Grid<Cell>& grid) { return Check(grid, test::LoaiOf); }

    int Boards = 0;
    int DeadBoards = 0;
    bool Failed = false;

  private:
    template <class LoaiOf>
    static bool HasEqualTiles(const Grid<Cell>& grid, LoaiOf& loaiOf) {
        std::vector<decltype(loaiOf(Cell(0)))> seen;
        for (int r = 1; r <= grid.Rows() - 2; ++r)
            for (int c = 0; c <= grid.Cols() - 2; ++c) {
                if (!grid(r, c)) continue;
                for (const auto loai : seen)
                    if (loai == loaiOf(grid(r, c))) return true;
                seen.push_back(loaiOf(grid(r, c)));
            }
        return false;
    }
    static std::string Show(const Grid<Cell>& grid) {
        std::string text;
        for (int r = 0; r < grid.Rows(); ++r) {
            for (int c = 0; c < grid.Cols(); ++c)
                text += grid(r, c) ? std::to_string(*grid(r, c)) + " " : ". ";
            text += "\n";
        }
        return text;
    }
    static std::string Text(const Hint& hint) {
        if (!hint) return "none";
        std::ostringstream out;
        out << hint->first << "-" << hint->second;
        return out.str();
    }

    std::vector<Point> _points;
};

// Sanitizer builds run the same boards, fewer of them: each case is scaled down, none dropped.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kScale = 4;
#else
constexpr int kScale = 1;
#endif

Grid<Cell> DealtBoard(engine::Random& random, int rows, int cols, int artCount, int pairMode) {
    TypeCounts types = DistributeTypes(rows, cols, artCount, pairMode);
    Grid<Cell> grid(rows, cols);
    for (int r = 1; r <= rows - 2; ++r)
        for (int c = 1; c <= cols - 2; ++c)
            if (const int loai = DrawType(types.Counts, random); loai >= 0) grid(r, c) = loai;
    return grid;
}

// Plays a board out the way a level does: the hint pair is taken off, the level's shifting rule
// packs the tiles, and a dead board is shuffled, until the board is clear.
void PlayOut(SameFirstPair& same, engine::Random& random, Grid<Cell> grid, int moveType) {
    for (int step = 0; step < 400 && !same.Failed; ++step) {
        Hint hint = same.Check(grid);
        if (!hint) {
            bool anyTile = false;
            for (int r = 1; r <= grid.Rows() - 2 && !anyTile; ++r)
                for (int c = 1; c <= grid.Cols() - 2 && !anyTile; ++c)
                    anyTile = grid(r, c).has_value();
            if (!anyTile) return;
            ShufflePass(grid, random);
            continue;
        }
        grid.At(hint->first).reset();
        grid.At(hint->second).reset();
        DonMapByMoveType(moveType, grid);
    }
}

// Each test below compares the check with the plain search on its own kind of board; together
// they cover well over 100,000 boards.

// New levels: the largest board and odd sizes, with the game's pair and four-per-type deals, and
// small art sets so most tiles have many equals.
TEST(BoardDeadlock, CheckCanEatAgreesOnDealtBoards) {
    engine::Random random(2024);
    SameFirstPair same;
    for (int i = 0; i < 22000 / kScale && !same.Failed; ++i) {
        const bool largest = i % 3 == 0;
        const int rows = largest ? 16 : random.Range(3, 19);
        const int cols = largest ? 12 : random.Range(3, 15);
        same.Check(DealtBoard(random, rows, cols, i % 3 == 1 ? 6 : 40, i % 4 == 0 ? 0 : 1));
    }
    EXPECT_FALSE(same.Failed);
    EXPECT_EQ(same.Boards, 22000 / kScale);
}

// Levels played to the end under every shifting rule, shuffled when dead.
TEST(BoardDeadlock, CheckCanEatAgreesOnBoardsPlayedOut) {
    engine::Random random(2025);
    SameFirstPair same;
    for (int i = 0; i < 180 / kScale && !same.Failed; ++i) {
        const bool largest = i % 3 != 0;
        const int rows = largest ? 16 : random.Range(4, 19);
        const int cols = largest ? 12 : random.Range(4, 15);
        PlayOut(same, random, DealtBoard(random, rows, cols, 40, i % 5 == 0 ? 0 : 1), i % 9);
    }
    EXPECT_FALSE(same.Failed);
    EXPECT_GE(same.Boards, 10000 / kScale);
    EXPECT_GE(same.DeadBoards, 100 / kScale);
}

// Random fills and type counts, sometimes with tiles in the ring (the check must still agree
// where no level puts a tile), boards wider than a mask word, and types the tile lists do not
// take (negative or large), which the check searches cell by cell.
TEST(BoardDeadlock, CheckCanEatAgreesOnRandomBoards) {
    engine::Random random(2026);
    SameFirstPair same;
    const auto spreadType = [](const Cell& cell) { return *cell * 7919 - 5000; };
    for (int i = 0; i < 64000 / kScale && !same.Failed; ++i) {
        const int kind = i % 20;
        const int rows = kind == 0 ? random.Range(3, 6) : random.Range(3, 19);
        const int cols = kind == 0 ? random.Range(65, 90) : kind == 1 ? 64 : random.Range(3, 15);
        Grid<Cell> grid =
            test::RandomBoard(random, rows, cols, random.Value(), random.Range(1, 30));
        if (kind == 2 || kind == 3)
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < cols; ++c)
                    if ((r == 0 || c == 0 || r == rows - 1 || c == cols - 1) &&
                        random.Value() < 0.5f)
                        grid(r, c) = random.Range(0, 4);
        if (kind == 4)
            same.Check(grid, spreadType);
        else
            same.Check(grid);
    }
    EXPECT_FALSE(same.Failed);
    EXPECT_EQ(same.Boards, 64000 / kScale);
}

// Dead boards: full or crowded boards whose joinable pairs are broken up one at a time, by
// giving one tile of the hint pair a type no other tile has, until nothing joins. Every board
// on the way is compared too.
TEST(BoardDeadlock, CheckCanEatAgreesOnDeadBoards) {
    engine::Random random(2027);
    SameFirstPair same;
    for (int i = 0; i < 450 / kScale && !same.Failed; ++i) {
        const bool largest = i % 2 == 0;
        const int rows = largest ? 16 : random.Range(4, 19);
        const int cols = largest ? 12 : random.Range(4, 15);
        Grid<Cell> grid = i % 3 == 0 ? test::RandomBoard(random, rows, cols, 0.9f, 12)
                                     : DealtBoard(random, rows, cols, 40, 1);
        int fresh = 1000;
        while (!same.Failed)
            if (const Hint hint = same.Check(grid))
                grid.At(hint->second) = fresh++;
            else
                break;
    }
    EXPECT_FALSE(same.Failed);
    // Boards with equal tiles left and no joinable pair: the costly case.
    EXPECT_GE(same.DeadBoards, 400 / kScale);
}

}  // namespace
}  // namespace lumora
