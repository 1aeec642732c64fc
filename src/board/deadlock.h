// Finds a pair of matching tiles that can still be joined: the hint, and the test for a board
// that needs shuffling. The game controller calls CheckCanEat after every match and shuffle and
// stores the pair as its hint; shuffling a dead board is the controller's decision.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <concepts>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "board/grid.h"
#include "board/path_search.h"
#include "board/point.h"

namespace lumora {
namespace detail {

// Boards up to this many rows and columns keep each row's and each column's tiles as the bits of
// one word, so a clear stretch of a line is one mask test.
inline constexpr int kMaskedLineCells = 64;

struct LineMasks {
    // Bit c of Rows[r] and bit r of Cols[c] are set when cell (r, c) holds a tile.
    std::array<std::uint64_t, kMaskedLineCells> Rows;
    std::array<std::uint64_t, kMaskedLineCells> Cols;
};

// The bits strictly between positions a and b of a line.
constexpr std::uint64_t BitsBetween(int a, int b) {
    const int lo = a < b ? a : b;
    const int hi = a < b ? b : a;
    if (hi - lo < 2) return 0;
    return ((std::uint64_t{1} << hi) - 1) & ~((std::uint64_t{2} << lo) - 1);
}

// A tile and the clear runs of cells it sees along its row and its column: every cell from Up
// to Down in its column and from Left to Right in its row is empty, the tile itself aside.
struct Reach {
    std::int8_t Row, Col, Up, Down, Left, Right;
};

inline Reach ReachOf(const LineMasks& masks, int rows, int cols, int row, int col) {
    const auto run = [](std::uint64_t line, int at, int last, std::int8_t& low, std::int8_t& high) {
        const std::uint64_t before = line & ((std::uint64_t{1} << at) - 1);
        const std::uint64_t after = (line >> at) >> 1;
        low = static_cast<std::int8_t>(before ? 64 - std::countl_zero(before) : 0);
        high = static_cast<std::int8_t>(after ? at + std::countr_zero(after) : last);
    };
    Reach reach{static_cast<std::int8_t>(row), static_cast<std::int8_t>(col), 0, 0, 0, 0};
    run(masks.Rows[row], col, cols - 1, reach.Left, reach.Right);
    run(masks.Cols[col], row, rows - 1, reach.Up, reach.Down);
    return reach;
}

// Whether two tiles join by at most three straight segments through empty cells. Such a path
// either leaves both tiles along their columns to a common row and crosses on it, or leaves both
// along their rows to a common column and crosses on that; straight lines and single turns are
// the cases where a leg has no length. The same pairs CheckTwoPoint accepts, without the walk.
inline bool Joinable(const LineMasks& masks, const Reach& a, const Reach& b) {
    int lo = std::max(a.Up, b.Up);
    int hi = std::min(a.Down, b.Down);
    if (lo <= hi) {
        const std::uint64_t between = BitsBetween(a.Col, b.Col);
        for (int r = lo; r <= hi; ++r)
            if ((masks.Rows[r] & between) == 0) return true;
    }
    lo = std::max(a.Left, b.Left);
    hi = std::min(a.Right, b.Right);
    if (lo <= hi) {
        const std::uint64_t between = BitsBetween(a.Row, b.Row);
        for (int c = lo; c <= hi; ++c)
            if ((masks.Cols[c] & between) == 0) return true;
    }
    return false;
}

// The first pair in the hint's order, found cell by cell: tiles A over the inner cells in
// row-major order, for each the tiles B after it in row-major order (rows 1 to the last inner
// row, columns 0 to the last inner column). Tiles above A and right of it need no look: a path
// joins both ways, so such a pair was found when that tile was A.
template <class T, class LoaiOf, class JoinableAt>
std::optional<std::pair<Point, Point>> FirstPairByCells(const Grid<T>& grid, LoaiOf& loaiOf,
                                                        JoinableAt&& joinable) {
    const int rows = grid.Rows();
    const int cols = grid.Cols();
    for (int ar = 1; ar <= rows - 2; ++ar) {
        for (int ac = 1; ac <= cols - 2; ++ac) {
            const T& a = grid(ar, ac);
            if (IsEmpty(a)) continue;
            const auto loai = loaiOf(a);
            for (int br = ar; br <= rows - 2; ++br) {
                for (int bc = br == ar ? ac + 1 : 0; bc <= cols - 2; ++bc) {
                    const T& b = grid(br, bc);
                    if (IsEmpty(b) || !(loaiOf(b) == loai)) continue;
                    if (joinable(Point(ar, ac), Point(br, bc)))
                        return std::make_pair(Point(ar, ac), Point(br, bc));
                }
            }
        }
    }
    return std::nullopt;
}

// Boards with up to this many open tiles and tile types in 0 .. kIndexedTypes - 1 are searched
// through lists of tiles by type; any other board goes cell by cell.
inline constexpr int kIndexedTiles = 1024;
inline constexpr int kIndexedTypes = 1024;

template <class L>
constexpr bool IndexedType(L loai) {
    if constexpr (std::is_signed_v<L>)
        return loai >= 0 && static_cast<std::int64_t>(loai) < kIndexedTypes;
    else
        return static_cast<std::uint64_t>(loai) < static_cast<std::uint64_t>(kIndexedTypes);
}

}  // namespace detail

// The first joinable pair of equal tiles, or nothing on a dead board. Tiles A are taken in
// row-major order; for each, candidates B run in row-major order too and count when they lie
// in a lower row or a column further right than A. loaiOf(cell) gives a tile's type; `points` is
// the caller's path buffer (left empty, the path is not drawn).
//
// A dead board is the costly case: every equal pair is tried. Each tile's type is read once,
// each tile is tried only against the later tiles of its type, and a pair is tried with a few
// mask tests. Nothing here allocates.
template <class T, class LoaiOf>
[[nodiscard]] std::optional<std::pair<Point, Point>> CheckCanEat(const Grid<T>& grid,
                                                                 LoaiOf&& loaiOf,
                                                                 std::vector<Point>& points) {
    using namespace detail;
    points.clear();
    const int rows = grid.Rows();
    const int cols = grid.Cols();
    if (rows < 3 || cols < 3) return std::nullopt;
    if (rows > kMaskedLineCells || cols > kMaskedLineCells)
        return FirstPairByCells(grid, loaiOf, [&](Point a, Point b) {
            return CheckTwoPoint(grid, a, b, false, points);
        });

    LineMasks masks;
    std::fill_n(masks.Rows.begin(), rows, 0);
    std::fill_n(masks.Cols.begin(), cols, 0);
    // The type of every candidate tile (inner rows, columns 0 to the last inner one), by cell.
    std::array<std::int16_t, kMaxGridCells> types;
    bool indexed = true;
    for (int r = 0; r < rows; ++r) {
        const bool innerRow = r >= 1 && r <= rows - 2;
        for (int c = 0; c < cols; ++c) {
            const T& cell = grid(r, c);
            if (IsEmpty(cell)) continue;
            masks.Rows[r] |= std::uint64_t{1} << c;
            masks.Cols[c] |= std::uint64_t{1} << r;
            if (!innerRow || c > cols - 2 || !indexed) continue;
            if constexpr (std::integral<std::decay_t<decltype(loaiOf(cell))>>) {
                const auto loai = loaiOf(cell);
                if (IndexedType(loai))
                    types[static_cast<std::size_t>(r * cols + c)] = static_cast<std::int16_t>(loai);
                else
                    indexed = false;
            } else {
                indexed = false;
            }
        }
    }
    const auto byCells = [&] {
        return FirstPairByCells(grid, loaiOf, [&](Point a, Point b) {
            return Joinable(masks, ReachOf(masks, rows, cols, a.Row, a.Col),
                            ReachOf(masks, rows, cols, b.Row, b.Col));
        });
    };
    if (!indexed) return byCells();

    // A tile with tiles on all four sides joins only a neighbour, so only the open tiles (an
    // empty cell or the board's edge beside them) go into the lists by type. On a full board
    // that leaves the outer tiles.
    const std::uint64_t candidateCols = (std::uint64_t{1} << (cols - 1)) - 1;
    std::array<std::uint64_t, kMaskedLineCells> open;
    int count = 0;
    for (int r = 1; r <= rows - 2; ++r) {
        const std::uint64_t line = masks.Rows[r];
        const std::uint64_t walledIn =
            line & (line << 1) & (line >> 1) & masks.Rows[r - 1] & masks.Rows[r + 1];
        open[r] = line & ~walledIn & candidateCols;
        count += std::popcount(open[r]);
    }
    if (count > kIndexedTiles) return byCells();

    // Open tile i (counted in row-major order): its reach, and next[i] the next open tile of its
    // type, -1 after the last. Walking backwards, last[type] holds the open tile of that type
    // seen most recently; it is set to -1 for every type first, so no other slot is read.
    std::array<Reach, kIndexedTiles> reach;
    std::array<std::int16_t, kIndexedTiles> next;
    std::array<std::int16_t, kIndexedTypes> last;
    const auto typeAt = [&](int r, int c) { return types[static_cast<std::size_t>(r * cols + c)]; };
    for (int r = 1; r <= rows - 2; ++r)
        for (std::uint64_t bits = open[r]; bits != 0; bits &= bits - 1)
            last[typeAt(r, std::countr_zero(bits))] = -1;
    for (int r = rows - 2, i = count; r >= 1; --r)
        for (std::uint64_t bits = open[r]; bits != 0;) {
            const int c = 63 - std::countl_zero(bits);
            bits &= ~(std::uint64_t{1} << c);
            --i;
            // The reach is worked out when the tile is first tried; Up < 0 marks it not yet.
            reach[i] = Reach{static_cast<std::int8_t>(r), static_cast<std::int8_t>(c), -1, 0, 0, 0};
            next[i] = last[typeAt(r, c)];
            last[typeAt(r, c)] = static_cast<std::int16_t>(i);
        }

    const auto reachOf = [&](int i) -> const Reach& {
        Reach& tile = reach[static_cast<std::size_t>(i)];
        if (tile.Up < 0) tile = ReachOf(masks, rows, cols, tile.Row, tile.Col);
        return tile;
    };
    // Tiles A in row-major order. The right neighbour is the first cell after A, so an equal one
    // is the pair. The neighbour below joins too, but later open tiles before it come first.
    const std::uint64_t innerCols = candidateCols & ~std::uint64_t{1};
    for (int r = 1, index = 0; r <= rows - 2; ++r) {
        const std::uint64_t line = masks.Rows[r];
        if (open[r] & 1) ++index;
        for (std::uint64_t bits = line & innerCols; bits != 0; bits &= bits - 1) {
            const int c = std::countr_zero(bits);
            const auto loai = typeAt(r, c);
            if (c + 1 <= cols - 2 && ((line >> (c + 1)) & 1) != 0 && typeAt(r, c + 1) == loai)
                return std::make_pair(Point(r, c), Point(r, c + 1));
            const bool belowEqual = r + 1 <= rows - 2 && ((masks.Rows[r + 1] >> c) & 1) != 0 &&
                                    typeAt(r + 1, c) == loai;
            if ((open[r] >> c) & 1) {
                const Reach& a = reachOf(index);
                for (int j = next[index++]; j >= 0; j = next[j]) {
                    const Reach& b = reach[static_cast<std::size_t>(j)];
                    if (belowEqual && (b.Row > r + 1 || (b.Row == r + 1 && b.Col > c))) break;
                    if (Joinable(masks, a, reachOf(j)))
                        return std::make_pair(Point(r, c), Point(b.Row, b.Col));
                }
            }
            if (belowEqual) return std::make_pair(Point(r, c), Point(r + 1, c));
        }
    }
    return std::nullopt;
}

}  // namespace lumora
