// The board rules on the largest level's board (16 x 12 cells, ring included): the path search
// for a picked pair, the joinable-pair check that runs after every match and shuffle, and one
// shuffle pass. Boards are filled the way the game controller fills a new level.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include "board/board_test_support.h"
#include "board/deadlock.h"
#include "board/deadlock_test_support.h"
#include "board/grid.h"
#include "board/pair_distribution.h"
#include "board/path_search.h"
#include "board/shuffle.h"
#include "engine/random.h"

namespace lumora {
namespace {

using test::Cell;

constexpr int kRows = 16;
constexpr int kCols = 12;
// The art set of the placeholder assets and the game's default pair mode.
constexpr int kArtCount = 40;
constexpr int kPairMode = 1;

// A new level's board: the type counts of the level, a type drawn for every inner cell in
// row-major order.
Grid<Cell> NewBoard(engine::Random& random) {
    TypeCounts types = DistributeTypes(kRows, kCols, kArtCount, kPairMode);
    Grid<Cell> grid(kRows, kCols);
    for (int r = 1; r <= kRows - 2; ++r)
        for (int c = 1; c <= kCols - 2; ++c) grid(r, c) = DrawType(types.Counts, random);
    return grid;
}

// A board some way into a level: `pairs` randomly chosen equal pairs taken off a new board.
Grid<Cell> PlayedBoard(engine::Random& random, int pairs) {
    Grid<Cell> grid = NewBoard(random);
    // Takes the tile at `a` and the first other tile of its type off the board.
    const auto removePairOf = [&grid](Point a) {
        for (int r = 1; r <= kRows - 2; ++r)
            for (int c = 1; c <= kCols - 2; ++c)
                if (!(Point(r, c) == a) && grid(r, c) == grid.At(a)) {
                    grid(r, c).reset();
                    grid.At(a).reset();
                    return;
                }
    };
    for (int removed = 0; removed < pairs;) {
        const Point a(random.Range(1, kRows - 1), random.Range(1, kCols - 1));
        if (!grid.At(a)) continue;
        removePairOf(a);
        ++removed;
    }
    return grid;
}

// --- Path search ---

// What the search finds for a pair; kMixed takes the other kinds in turn.
constexpr int kStraight = 0;
constexpr int kOneTurn = 1;
constexpr int kTwoTurns = 2;
constexpr int kNoPath = 3;
constexpr int kMixed = 4;

const char* PathKindName(int kind) {
    static const char* const names[] = {"straight", "one turn", "two turns", "no path", "mixed"};
    return names[kind];
}

struct PickedPair {
    const Grid<Cell>* Board;
    Point A, B;
};

// Equal pairs from played boards (a quarter of the tiles gone), sorted by the path the search
// finds: 2 points for a straight line, 3 for one turn, 4 for two, none when it fails.
class PairBook {
  public:
    static constexpr std::size_t kPerKind = 64;

    static const PairBook& Get() {
        static const PairBook book;
        return book;
    }
    // Fewer than kPerKind only if the boards never offered that many.
    const std::vector<PickedPair>& Pairs(int kind) const { return _pairs[kind]; }

  private:
    PairBook() {
        engine::Random random(17);
        std::vector<Point> points;
        for (int board = 0; board < 200 && !Full(); ++board) {
            _boards.push_back(PlayedBoard(random, 18));
            const Grid<Cell>& grid = _boards.back();
            for (int ar = 1; ar <= kRows - 2; ++ar)
                for (int ac = 1; ac <= kCols - 2; ++ac)
                    for (int br = ar; br <= kRows - 2; ++br)
                        for (int bc = 1; bc <= kCols - 2; ++bc) {
                            const Point a(ar, ac), b(br, bc);
                            if ((br == ar && bc <= ac) || !grid.At(a) || grid.At(a) != grid.At(b))
                                continue;
                            const bool found = CheckTwoPoint(grid, a, b, true, points);
                            const int kind = found ? static_cast<int>(points.size()) - 2 : kNoPath;
                            if (_pairs[kind].size() < kPerKind)
                                _pairs[kind].push_back({&grid, a, b});
                        }
        }
        if (!Full()) return;
        for (std::size_t i = 0; i < kPerKind; ++i)
            for (int kind = kStraight; kind <= kNoPath; ++kind)
                _pairs[kMixed].push_back(_pairs[kind][i]);
    }

    bool Full() const {
        for (int kind = kStraight; kind <= kNoPath; ++kind)
            if (_pairs[kind].size() < kPerKind) return false;
        return true;
    }

    // Pairs point into the boards, so adding a board must not move the others.
    std::deque<Grid<Cell>> _boards;
    std::vector<PickedPair> _pairs[kMixed + 1];
};

// A pair the player picks, drawn as a tap draws it.
void BM_CheckTwoPoint(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    const std::vector<PickedPair>& pairs = PairBook::Get().Pairs(kind);
    if (pairs.size() < PairBook::kPerKind) {
        state.SkipWithError("the boards held too few pairs of this kind");
        return;
    }
    std::vector<Point> points;
    std::size_t i = 0;
    for (auto _ : state) {
        const PickedPair& p = pairs[i];
        benchmark::DoNotOptimize(CheckTwoPoint(*p.Board, p.A, p.B, true, points));
        if (++i == pairs.size()) i = 0;
    }
    state.SetLabel(PathKindName(kind));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CheckTwoPoint)->DenseRange(kStraight, kMixed);

// Failing pairs that make the search work hard. "crowded": two tiles mid-board on a full board;
// it looks hard, but every walk stops at the first neighbour. "open": the first tile's row and
// column are clear, so the two-turn search tries every one of their cells, and each try scans a
// long clear line before it meets the wall round the second tile; this is the costly one.
Grid<Cell> CrowdedBoard() {
    Grid<Cell> grid(kRows, kCols);
    for (int r = 1; r <= kRows - 2; ++r)
        for (int c = 1; c <= kCols - 2; ++c) grid(r, c) = 1 + (r + c) % 2;
    grid(7, 5) = 0;
    grid(8, 6) = 0;
    return grid;
}

Grid<Cell> OpenBoardWithWalledTile() {
    Grid<Cell> grid(kRows, kCols);
    grid(1, 1) = 0;
    grid(13, 9) = 0;
    for (const Point wall : {Point(12, 9), Point(14, 9), Point(13, 8), Point(13, 10)})
        grid.At(wall) = 1;
    return grid;
}

void BM_CheckTwoPointWorstCase(benchmark::State& state) {
    const bool open = state.range(0) == 1;
    const Grid<Cell> grid = open ? OpenBoardWithWalledTile() : CrowdedBoard();
    const Point a = open ? Point(1, 1) : Point(7, 5);
    const Point b = open ? Point(13, 9) : Point(8, 6);
    std::vector<Point> points;
    if (CheckTwoPoint(grid, a, b, true, points)) {
        state.SkipWithError("the worst-case pair is joinable");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(CheckTwoPoint(grid, a, b, true, points));
    state.SetLabel(open ? "open board, walled-in partner" : "crowded board, mid-board pair");
}
BENCHMARK(BM_CheckTwoPointWorstCase)->Arg(0)->Arg(1);

// --- Joinable-pair check ---

// A full board on which no pair can be joined: every inner cell holds a tile, so a path can
// only leave a tile into the ring, and only from the board's outer tiles. Two such tiles on the
// same side join over the ring; tiles on different sides need three turns. So no two equal
// tiles may be neighbours or share a side. Starting from the level's own type counts in random
// cells, conflicting tiles are swapped away until none is left.
Grid<Cell> DeadFullBoard() {
    engine::Random random(5);
    Grid<Cell> grid = NewBoard(random);
    const auto conflicts = [&grid](Point p) {
        const int loai = *grid.At(p);
        for (const Point d : {Point(-1, 0), Point(1, 0), Point(0, -1), Point(0, 1)}) {
            const Point n(p.Row + d.Row, p.Col + d.Col);
            if (grid.At(n) && *grid.At(n) == loai) return true;
        }
        for (int r = 1; r <= kRows - 2; ++r)
            for (int c = 1; c <= kCols - 2; ++c) {
                const Point q(r, c);
                if (q == p || *grid.At(q) != loai) continue;
                const bool sameSide = ((p.Row == 1 || p.Row == kRows - 2) && q.Row == p.Row) ||
                                      ((p.Col == 1 || p.Col == kCols - 2) && q.Col == p.Col);
                if (sameSide) return true;
            }
        return false;
    };
    for (bool changed = true; changed;) {
        changed = false;
        for (int r = 1; r <= kRows - 2; ++r)
            for (int c = 1; c <= kCols - 2; ++c)
                if (conflicts(Point(r, c))) {
                    const Point other(random.Range(1, kRows - 1), random.Range(1, kCols - 1));
                    std::swap(grid(r, c), grid.At(other));
                    changed = true;
                }
    }
    return grid;
}

// The plain method of its kind, as the yardstick: the tiles grouped by type, then the path
// search for every pair within a group. It stops at the first joinable pair it meets, which need
// not be the hint's. The groups are kept between calls, so only the search is timed.
class TypeBuckets {
  public:
    std::optional<std::pair<Point, Point>> Find(const Grid<Cell>& grid) {
        for (std::vector<Point>& bucket : _buckets) bucket.clear();
        for (int r = 1; r <= grid.Rows() - 2; ++r)
            for (int c = 1; c <= grid.Cols() - 2; ++c) {
                if (!grid(r, c)) continue;
                const auto loai = static_cast<std::size_t>(*grid(r, c));
                if (loai >= _buckets.size()) _buckets.resize(loai + 1);
                _buckets[loai].emplace_back(r, c);
            }
        for (const std::vector<Point>& bucket : _buckets)
            for (std::size_t i = 0; i < bucket.size(); ++i)
                for (std::size_t j = i + 1; j < bucket.size(); ++j)
                    if (CheckTwoPoint(grid, bucket[i], bucket[j], false, _points))
                        return std::make_pair(bucket[i], bucket[j]);
        return std::nullopt;
    }

  private:
    std::vector<std::vector<Point>> _buckets;
    std::vector<Point> _points;
};

// Nanoseconds per call of `search` in one round of calls over `boards` in turn.
template <class Search>
double NanosPerBoard(const std::vector<Grid<Cell>>& boards, Search&& search) {
    constexpr int kCallsPerRound = 256;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kCallsPerRound; ++i)
        benchmark::DoNotOptimize(search(boards[static_cast<std::size_t>(i) % boards.size()]));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    return std::chrono::duration<double, std::nano>(elapsed).count() / kCallsPerRound;
}

// Adds the counters that put the project's check beside the yardstick and beside the plain
// cell-by-cell scan the check replaced: vs_reference and vs_scan are time ratios (project /
// other, below 1 is faster), project_ns, reference_ns and scan_ns the times. Each is the best
// of many rounds, the three methods taking turns round by round, so a burst of load from
// another process on the core touches all three alike or leaves the best rounds alone.
void CompareWithOtherMethods(benchmark::State& state, const std::vector<Grid<Cell>>& boards) {
    std::vector<Point> points;
    TypeBuckets buckets;
    const auto project = [&](const Grid<Cell>& g) { return CheckCanEat(g, test::LoaiOf, points); };
    const auto reference = [&](const Grid<Cell>& g) { return buckets.Find(g); };
    const auto scan = [&](const Grid<Cell>& g) {
        return test::CheckCanEatReference(g, test::LoaiOf, points);
    };
    double best[3] = {1e300, 1e300, 1e300};
    for (int round = 0; round < 24; ++round) {
        best[0] = std::min(best[0], NanosPerBoard(boards, project));
        best[1] = std::min(best[1], NanosPerBoard(boards, reference));
        best[2] = std::min(best[2], NanosPerBoard(boards, scan));
    }
    state.counters["project_ns"] = best[0];
    state.counters["reference_ns"] = best[1];
    state.counters["scan_ns"] = best[2];
    state.counters["vs_reference"] = best[0] / best[1];
    state.counters["vs_scan"] = best[0] / best[2];
}

void BM_CheckCanEatDeadBoard(benchmark::State& state) {
    const Grid<Cell> grid = DeadFullBoard();
    std::vector<Point> points;
    if (CheckCanEat(grid, test::LoaiOf, points) || TypeBuckets().Find(grid)) {
        state.SkipWithError("the dead board has a joinable pair");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(CheckCanEat(grid, test::LoaiOf, points));
    CompareWithOtherMethods(state, {grid});
    state.SetLabel("full board, no joinable pair");
}
BENCHMARK(BM_CheckCanEatDeadBoard);

// The yardstick alone on the same board, for its own figure.
void BM_CheckCanEatDeadBoardReference(benchmark::State& state) {
    const Grid<Cell> grid = DeadFullBoard();
    TypeBuckets buckets;
    for (auto _ : state) benchmark::DoNotOptimize(buckets.Find(grid));
    state.SetLabel("type buckets, full board, no joinable pair");
}
BENCHMARK(BM_CheckCanEatDeadBoardReference);

// Boards as the check meets them: a new level (argument 0) or a quarter of the tiles gone
// (argument 18, the pairs taken off). Several boards in turn, so no single lucky first tile
// sets the figure.
std::vector<Grid<Cell>> TypicalBoards(int removedPairs) {
    engine::Random random(29);
    std::vector<Grid<Cell>> boards;
    for (int i = 0; i < 32; ++i) boards.push_back(PlayedBoard(random, removedPairs));
    return boards;
}

void BM_CheckCanEatTypical(benchmark::State& state) {
    const int removedPairs = static_cast<int>(state.range(0));
    const std::vector<Grid<Cell>> boards = TypicalBoards(removedPairs);
    std::vector<Point> points;
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CheckCanEat(boards[i], test::LoaiOf, points));
        if (++i == boards.size()) i = 0;
    }
    CompareWithOtherMethods(state, boards);
    state.SetLabel(removedPairs == 0 ? "new board" : "played board");
}
BENCHMARK(BM_CheckCanEatTypical)->Arg(0)->Arg(18);

// --- Shuffle ---

// A tile as the controller's shuffle sees it: a type and a moving mark. The mark holds the
// number of the pass that moved it, so a new pass starts with every tile still, without a
// sweep to clear the marks.
struct ShuffledTile {
    int Loai;
    unsigned MovedInPass;
};

void BM_ShufflePass(benchmark::State& state) {
    engine::Random random(3);
    const Grid<Cell> types = NewBoard(random);
    Grid<std::optional<ShuffledTile>> grid(kRows, kCols);
    for (int r = 1; r <= kRows - 2; ++r)
        for (int c = 1; c <= kCols - 2; ++c) grid(r, c) = ShuffledTile{*types(r, c), 0};
    unsigned pass = 0;
    for (auto _ : state) {
        ++pass;
        // The controller's swap: exchange the two cells and mark both tiles moving.
        ShufflePass(
            grid, random,
            [&](const std::optional<ShuffledTile>& t) { return t->MovedInPass == pass; },
            [&](Point a, Point b) {
                std::swap(grid.At(a), grid.At(b));
                grid.At(a)->MovedInPass = pass;
                grid.At(b)->MovedInPass = pass;
            });
        benchmark::ClobberMemory();
    }
    state.SetLabel("full board, 140 tiles");
    state.SetItemsProcessed(state.iterations() * (kRows - 2) * (kCols - 2));
}
BENCHMARK(BM_ShufflePass);

}  // namespace
}  // namespace lumora
