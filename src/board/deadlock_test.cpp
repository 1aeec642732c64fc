#include "board/deadlock.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "board/board_test_support.h"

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

}  // namespace
}  // namespace lumora
