/*
 * Checks the saved text in both directions: boards are encoded, compared with the expected entries
 * and decoded again, and damaged texts must be refused for the right reason. Boards drawn with
 * optional cells go through TypesOf first, because the decoder returns plain integers with -1 for
 * empty.
 */
#include "board/board_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/board_test_support.h"

namespace lumora {
namespace {

using test::BoardFromRows;
using test::Cell;

// Splits at each comma and keeps empty pieces, so the number of pieces is one more than the number
// of commas, the same count DecodeBoard uses.
std::vector<std::string> Entries(const std::string& text) {
    std::vector<std::string> entries(1);
    for (char c : text) {
        if (c == ',')
            entries.emplace_back();
        else
            entries.back() += c;
    }
    return entries;
}

Grid<int> TypesOf(const Grid<Cell>& grid) {
    Grid<int> types(grid.Rows(), grid.Cols());
    for (int r = 0; r < grid.Rows(); ++r)
        for (int c = 0; c < grid.Cols(); ++c) types(r, c) = grid(r, c) ? *grid(r, c) : -1;
    return types;
}

TEST(BoardText, SmallBoardEncodesAndReadsBack) {
    const Grid<Cell> grid = BoardFromRows({"....", ".DD.", ".FF.", "...."});
    const std::string text = EncodeBoard(grid, test::LoaiOf);
    // 'D' is type 3 and 'F' is type 5, so the typeCount of 6 used below is the smallest that
    // accepts this board.
    EXPECT_EQ(text, "-1,-1,-1,-1,-1,3,3,-1,-1,5,5,-1,-1,-1,-1,-1");

    const DecodedBoard decoded = DecodeBoard(text, 4, 4, 6);
    ASSERT_TRUE(decoded.Ok()) << decoded.Error;
    EXPECT_EQ(*decoded.Board, TypesOf(grid));
}

TEST(BoardText, FullBoardSavesEveryCellRingIncluded) {
    // Fills the 6x6 inner cells row by row: i = 0 and 1 put type 0 at (1,1) and (1,2), and i = 35
    // puts type 17 at (6,6).
    Grid<Cell> grid(8, 8);
    // Two tiles each of types 0..17, so that the board reads back.
    for (int i = 0; i < 36; ++i) grid(1 + i / 6, 1 + i % 6) = i / 2;
    const std::string text = EncodeBoard(grid, test::LoaiOf);
    const std::vector<std::string> entries = Entries(text);
    ASSERT_EQ(entries.size(), 64u);
    int ringEmpty = 0;
    for (int i = 0; i < 64; ++i) {
        const int r = i / 8, c = i % 8;
        const bool ring = r == 0 || c == 0 || r == 7 || c == 7;
        if (ring && entries[i] == "-1") ++ringEmpty;
        if (!ring) {
            EXPECT_EQ(entries[i], std::to_string(*grid(r, c)));
        }
    }
    // 64 cells less the 36 inner ones leaves 28 on the ring.
    EXPECT_EQ(ringEmpty, 28);

    const DecodedBoard decoded = DecodeBoard(text, 8, 8, 40);
    ASSERT_TRUE(decoded.Ok()) << decoded.Error;
    EXPECT_EQ(*decoded.Board, TypesOf(grid));
}

struct BadText {
    std::string name;
    std::string text;
    int rows, cols, typeCount;
    std::string reason;  // part of the message
};

TEST(BoardText, DamagedTextIsRefusedWithAReason) {
    const std::string good = "-1,-1,-1,-1,-1,3,3,-1,-1,5,5,-1,-1,-1,-1,-1";
    // Each text should fail at the check its row names. The 2x8 and 8x2 sizes also hold 16
    // entries, so only the size can refuse them. The ring case has two tiles of type 0, so its
    // counts stay even. In the odd-count case types 4 and 5 both occur once, and type 4 is
    // reported because the counts are checked from the lowest type up.
    const std::vector<BadText> cases = {
        {"too few rows", good, 2, 8, 6, "size 2x8"},
        {"too few columns", good, 8, 2, 6, "size 8x2"},
        {"size too big to hold", good, 100000, 100000, 6, "not usable"},
        {"empty text", "", 4, 4, 6, "1 entries, expected 16"},
        {"one entry missing", good.substr(0, good.size() - 3), 4, 4, 6, "15 entries"},
        {"trailing separator", good + ",", 4, 4, 6, "17 entries"},
        {"not a number", "-1,-1,-1,-1,-1,x,3,-1,-1,5,5,-1,-1,-1,-1,-1", 4, 4, 6, "'x'"},
        {"empty entry", "-1,-1,-1,-1,-1,,3,-1,-1,5,5,-1,-1,-1,-1,-1", 4, 4, 6, "entry 5"},
        {"fraction", "-1,-1,-1,-1,-1,3.0,3,-1,-1,5,5,-1,-1,-1,-1,-1", 4, 4, 6, "'3.0'"},
        {"negative type", "-1,-1,-1,-1,-1,-2,-2,-1,-1,5,5,-1,-1,-1,-1,-1", 4, 4, 6, "'-2'"},
        {"type beyond the pictures", good, 4, 4, 5, "'5'"},
        {"huge number", "-1,-1,-1,-1,-1,99999999999999999999,3,-1,-1,5,5,-1,-1,-1,-1,-1", 4, 4, 6,
         "entry 5"},
        {"tile on the ring", "0,-1,-1,-1,-1,0,-1,-1,-1,5,5,-1,-1,-1,-1,-1", 4, 4, 6, "ring"},
        {"odd count of a type", "-1,-1,-1,-1,-1,3,3,-1,-1,5,4,-1,-1,-1,-1,-1", 4, 4, 6, "type 4"},
    };
    for (const BadText& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodedBoard decoded = DecodeBoard(c.text, c.rows, c.cols, c.typeCount);
        EXPECT_FALSE(decoded.Ok());
        // Matching the reason catches a text that is refused, but by a different check than
        // intended.
        EXPECT_NE(decoded.Error.find(c.reason), std::string::npos) << decoded.Error;
    }
}

TEST(BoardText, SpacesAroundEntriesAreAccepted) {
    const DecodedBoard decoded =
        DecodeBoard("-1,-1,-1,-1,-1, 3,3 ,-1,-1,5,5,-1,-1,-1,-1,-1\n", 4, 4, 6);
    // The spaces lie before one 3 and after the other, and the final newline belongs to the last
    // entry, which must still read as -1.
    ASSERT_TRUE(decoded.Ok()) << decoded.Error;
    EXPECT_EQ((*decoded.Board)(1, 1), 3);
    EXPECT_EQ((*decoded.Board)(3, 3), -1);
}

}  // namespace
}  // namespace lumora
