/*
 * Checks the dealing of tile counts and the drawing of types from them. A hand-worked table fixes
 * exact counts and a log line per board, then a sweep over many sizes and picture counts checks
 * only the general rules; both share one helper for even counts and the total. The draw tests use
 * up a count vector and measure how evenly types are picked. The last test holds FillProblem
 * against what DistributeTypes logs for the same board, so the log is cleared before a run whose
 * lines are read.
 */
#include "board/pair_distribution.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "engine/log.h"

namespace lumora {
namespace {

using engine::Log;
using engine::LogLevel;
using ::testing::ElementsAreArray;

// `n` types of `tiles` each, followed by `rest`.
std::vector<int> Types(int n, int tiles, std::vector<int> rest = {}) {
    // Parentheses matter: braces would make a two-element list of n and tiles. Calls nest for
    // mixed counts: Types(30, 4, Types(10, 2)) is 40 types holding 120 + 20 = 140 tiles.
    std::vector<int> counts(static_cast<std::size_t>(n), tiles);
    counts.insert(counts.end(), rest.begin(), rest.end());
    return counts;
}

void ExpectEvenAndPlaced(const TypeCounts& result, int innerCells) {
    for (int count : result.Counts) EXPECT_EQ(count % 2, 0) << "a tile without a partner";
    EXPECT_EQ(std::accumulate(result.Counts.begin(), result.Counts.end(), 0), result.Placed);
    // An odd inner count loses one cell: 25 cells must place 24 tiles.
    EXPECT_EQ(result.Placed, innerCells - innerCells % 2);
}

struct DistributionCase {
    std::string name;
    // A fixBug of 1 selects pair mode; any other value, like the 2 in one row, means four per
    // type.
    int rows, cols, art, fixBug;
    std::vector<int> counts;
    std::string logged;  // a line the distribution must log
    LogLevel level;
};

// Expected counts are worked by hand. For 16x12 in pair mode, 14 * 10 = 140 inner cells make 70
// pairs; 40 types take one each and the 30 left go to types 0 to 29, giving 30 fours and 10 twos.
std::vector<DistributionCase> DistributionCases() {
    return {
        // The built-in level sizes with the game's 40 pictures, in both modes.
        {"pairs 8x8", 8, 8, 40, 1, Types(18, 2), "Tile types: 18", LogLevel::Info},
        {"pairs 10x10", 10, 10, 40, 1, Types(32, 2), "Tile types: 32", LogLevel::Info},
        {"pairs 16x12", 16, 12, 40, 1, Types(30, 4, Types(10, 2)), "Extra pair for type 29",
         LogLevel::Info},
        {"fours 8x8", 8, 8, 40, 0, Types(9, 4), "Tile types: 9", LogLevel::Info},
        {"fours 10x10", 10, 10, 40, 2, Types(16, 4), "Tile types: 16", LogLevel::Info},
        {"fours 16x12", 16, 12, 40, 0, Types(35, 4), "Tile types: 35", LogLevel::Info},
        // Inputs no level uses: still never a tile without a partner.
        {"pairs, odd inner count leaves one cell empty", 5, 5, 40, 1, Types(4, 2),
         "one cell stays empty", LogLevel::Warning},
        {"pairs, too few pictures go round-robin", 8, 8, 5, 1, Types(3, 8, Types(2, 6)),
         "round-robin", LogLevel::Warning},
        {"fours, a pair left over goes to type 0", 7, 8, 40, 0, Types(1, 6, Types(6, 4)),
         "not a multiple of four", LogLevel::Info},
        {"fours, odd inner count leaves one cell empty", 7, 7, 40, 0, Types(6, 4),
         "one cell stays empty", LogLevel::Warning},
        {"fours, too few pictures go round-robin", 16, 12, 20, 0, Types(15, 8, Types(5, 4)),
         "round-robin", LogLevel::Warning},
        {"fours, a board too small for four still gets its pair", 3, 4, 40, 0, Types(1, 2),
         "not a multiple of four", LogLevel::Info},
        {"no pictures: no tiles", 8, 8, 0, 1, {}, "No tile pictures", LogLevel::Error},
    };
}

TEST(BoardPairDistribution, CasesGiveTheExpectedCounts) {
    for (const DistributionCase& c : DistributionCases()) {
        SCOPED_TRACE(c.name);
        // Without this, a line logged by an earlier case could satisfy the check below.
        Log::Clear();
        const TypeCounts result = DistributeTypes(c.rows, c.cols, c.art, c.fixBug);
        EXPECT_THAT(result.Counts, ElementsAreArray(c.counts));
        EXPECT_TRUE(Log::Contains(c.level, c.logged)) << "missing log: " << c.logged;
        // With no pictures nothing is placed, while the helper would still expect all 36 cells of
        // the 8x8 board filled.
        if (c.art > 0) ExpectEvenAndPlaced(result, (c.rows - 2) * (c.cols - 2));
    }
}

TEST(BoardPairDistribution, AnySizeAndPictureCountPlacesOnlyPairs) {
    for (int fixBug : {0, 1}) {
        for (int rows = 1; rows <= 20; ++rows) {
            for (int cols = 1; cols <= 20; ++cols) {
                for (int art = 1; art <= 45; art += 4) {
                    SCOPED_TRACE(::testing::Message() << "mode " << fixBug << " " << rows << "x"
                                                      << cols << " art " << art);
                    const TypeCounts result = DistributeTypes(rows, cols, art, fixBug);
                    // A side below 3 has no inner cells, and the bare product would mislead: 1x5
                    // gives -1 * 3 = -3.
                    const int inner = rows >= 3 && cols >= 3 ? (rows - 2) * (cols - 2) : 0;
                    ExpectEvenAndPlaced(result, inner);
                    EXPECT_LE(static_cast<int>(result.Counts.size()), art);
                }
            }
        }
    }
}

TEST(BoardPairDistribution, DrawTypeHandsOutExactlyTheCounts) {
    engine::Random random(3);
    const std::vector<int> start{4, 0, 2, 6, 2};
    std::vector<int> counts = start;
    std::vector<int> drawn(start.size(), 0);
    const int total = std::accumulate(start.begin(), start.end(), 0);
    for (int i = 0; i < total; ++i) {
        const int type = DrawType(counts, random);
        // These must be ASSERTs: a -1 or too large type would index outside `drawn` below.
        ASSERT_GE(type, 0);
        ASSERT_LT(type, static_cast<int>(start.size()));
        ++drawn[type];
    }
    // Type 1 starts at zero, so this also proves that a type without tiles is never drawn.
    EXPECT_EQ(drawn, start);
    EXPECT_THAT(counts, ElementsAreArray(Types(5, 0)));
    EXPECT_EQ(DrawType(counts, random), -1);
}

TEST(BoardPairDistribution, DrawTypeIsUniformOverTypesNotTiles) {
    // With 2 tiles of type 0 and 200 of type 1, a draw over tiles would pick type 0 about 1% of
    // the time; a draw over types picks it half the time.
    engine::Random random(5);
    int typeZero = 0;
    constexpr int kTrials = 2000;
    for (int i = 0; i < kTrials; ++i) {
        // Fresh counts for each trial; a shared vector would run out of type 0 after two picks.
        std::vector<int> counts{2, 200};
        typeZero += DrawType(counts, random) == 0 ? 1 : 0;
    }
    // About 1000 of 2000 draws are expected, and 800 to 1200 leaves ample room for chance; a draw
    // over tiles would give about 20.
    EXPECT_GT(typeZero, kTrials * 2 / 5);
    EXPECT_LT(typeZero, kTrials * 3 / 5);
}

// A board is fillable exactly when DistributeTypes deals it without a round-robin warning.
TEST(BoardPairDistribution, FillProblemNamesTheBoardsAModeCannotDeal) {
    struct Case {
        int rows, cols, art, fixBug;
        bool fills;
    };
    const Case cases[] = {
        {16, 12, 40, 1, true},   // 70 pairs, 35 pictures needed
        {16, 12, 34, 1, false},  //
        {16, 12, 35, 1, true},   //
        {16, 12, 40, 0, true},   // 140 tiles, 35 fours
        {16, 12, 34, 0, false},  //
        {8, 9, 40, 0, false},    // 42 tiles: not a multiple of four
        {7, 7, 1, 1, true},      // 25 tiles: odd, told apart from this
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << "x" << c.cols << " art " << c.art);
        EXPECT_EQ(FillProblem(c.rows, c.cols, c.art, c.fixBug).empty(), c.fills);
        // Both sides odd means an odd inner count, which FillProblem does not report. The 7x7 row
        // has 12 pairs for one picture, so its log cannot be compared with `fills`.
        if (c.rows * c.cols % 2 == 1) continue;
        engine::Log::Clear();
        (void)DistributeTypes(c.rows, c.cols, c.art, c.fixBug);
        // The two signs are logged at different levels, so each is looked up at its own.
        const bool warned = engine::Log::Contains(engine::LogLevel::Warning, "round-robin") ||
                            engine::Log::Contains(engine::LogLevel::Info, "not a multiple of four");
        EXPECT_EQ(!warned, c.fills);
    }
}

}  // namespace
}  // namespace lumora
