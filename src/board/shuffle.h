// Shuffling the tiles in place, and picking a random tile. The game controller shuffles when the
// deadlock check finds no joinable pair (or the player asks), with a swap action that exchanges
// two tiles in its grid, marks both as moving and tweens them; the moving flags are its own.
#pragma once

#include <optional>
#include <utility>

#include "board/grid.h"
#include "board/point.h"
#include "engine/random.h"

namespace lumora {
namespace detail {

// The pass over positions: isMovingAt(Point) tells whether the tile there is already moving.
template <class T, class IsMovingAt, class SwapTwoItem>
void ShufflePassAt(const Grid<T>& grid, engine::Random& random, IsMovingAt&& isMovingAt,
                   SwapTwoItem&& swapTwoItem) {
    const int rows = grid.Rows();
    const int cols = grid.Cols();
    for (int r = 1; r <= rows - 2; ++r) {
        for (int c = 1; c <= cols - 2; ++c) {
            const Point a(r, c);
            if (IsEmpty(grid.At(a)) || isMovingAt(a)) continue;
            // A itself qualifies, so the draw always ends.
            Point b(0, 0);
            do {
                const int br = random.Range(1, rows - 1);
                b = Point(br, random.Range(1, cols - 1));
            } while (IsEmpty(grid.At(b)) || isMovingAt(b));
            swapTwoItem(a, b);
        }
    }
}

}  // namespace detail

// One shuffle pass: each inner cell in row-major order whose tile is not moving swaps with a
// tile drawn uniformly over the inner cells among those not moving (possibly itself).
// isMoving(cell) reads a tile's moving flag; swapTwoItem(a, b) must exchange the cells at a
// and b in the grid and mark both tiles moving, so that each tile is swapped once per pass.
template <class T, class IsMoving, class SwapTwoItem>
void ShufflePass(const Grid<T>& grid, engine::Random& random, IsMoving&& isMoving,
                 SwapTwoItem&& swapTwoItem) {
    detail::ShufflePassAt(
        grid, random, [&](Point p) { return static_cast<bool>(isMoving(grid.At(p))); },
        swapTwoItem);
}

// The same pass on plain cells, without tweens: cells are swapped directly and a cell that has
// taken part in a swap counts as moving until the pass ends.
template <class T>
void ShufflePass(Grid<T>& grid, engine::Random& random) {
    Grid<unsigned char> moved(grid.Rows(), grid.Cols());
    detail::ShufflePassAt(
        grid, random, [&](Point p) { return moved.At(p) != 0; },
        [&](Point a, Point b) {
            if (!(a == b)) std::swap(grid.At(a), grid.At(b));
            moved.At(a) = 1;
            moved.At(b) = 1;
        });
}

// A uniformly drawn inner cell holding a tile, or nothing when the board has no tile.
template <class T>
[[nodiscard]] std::optional<Point> GetRandomCell(const Grid<T>& grid, engine::Random& random) {
    bool any = false;
    for (int r = 1; r <= grid.Rows() - 2 && !any; ++r)
        for (int c = 1; c <= grid.Cols() - 2 && !any; ++c) any = !IsEmpty(grid(r, c));
    if (!any) return std::nullopt;
    while (true) {
        const int r = random.Range(1, grid.Rows() - 1);
        const Point p(r, random.Range(1, grid.Cols() - 1));
        if (!IsEmpty(grid.At(p))) return p;
    }
}

}  // namespace lumora
