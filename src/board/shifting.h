// The compaction rules that run after a match from the seventh level on: tiles slide along their
// row or column into the cells the match emptied. The game controller calls DonMapByMoveType with
// an action that moves one tile in its grid and tweens it; the rules only decide what goes where.
#pragma once

#include <utility>

#include "board/grid.h"

namespace lumora {

// Every rule visits target cells in a fixed order and fills each empty one with the nearest tile
// from a fixed source range further along the line. A tile moves at most once, straight to its
// final cell, and the ring is never a target or a source.
//
// SwapNull(r1, c1, r2, c2) moves the tile at (r2, c2) into the empty (r1, c1). The rules read
// the grid between moves, so the action must leave the tile in (r1, c1) and (r2, c2) empty;
// MoveCell does exactly that and is what the overloads without an action use.

template <class T>
void MoveCell(Grid<T>& grid, int toRow, int toCol, int fromRow, int fromCol) {
    grid(toRow, toCol) = std::move(grid(fromRow, fromCol));
    grid(fromRow, fromCol) = T{};
}

namespace detail {

// Fills the empty targets first, first+step, ... last of one line (row `line` when horizontal,
// else column `line`), each from the nearest tile beyond it up to sourceEnd, in the same step.
template <class T, class SwapNull>
void PackLine(const Grid<T>& grid, bool horizontal, int line, int first, int last, int step,
              int sourceEnd, SwapNull& swapNull) {
    const auto cell = [&](int i) -> const T& { return horizontal ? grid(line, i) : grid(i, line); };
    for (int t = first; step > 0 ? t <= last : t >= last; t += step) {
        if (!IsEmpty(cell(t))) continue;
        for (int s = t + step; step > 0 ? s <= sourceEnd : s >= sourceEnd; s += step) {
            if (IsEmpty(cell(s))) continue;
            if (horizontal)
                swapNull(line, t, line, s);
            else
                swapNull(t, line, s, line);
            break;
        }
    }
}

template <class T>
auto GridSwapNull(Grid<T>& grid) {
    return [&grid](int r1, int c1, int r2, int c2) { MoveCell(grid, r1, c1, r2, c2); };
}

}  // namespace detail

// Left: each row packs toward column 1.
template <class T, class SwapNull>
void DonMap1(const Grid<T>& grid, SwapNull&& swapNull) {
    const int rows = grid.Rows(), cols = grid.Cols();
    for (int r = 1; r <= rows - 2; ++r)
        detail::PackLine(grid, true, r, 1, cols - 3, 1, cols - 2, swapNull);
}

// Right: each row packs toward the last inner column.
template <class T, class SwapNull>
void DonMap2(const Grid<T>& grid, SwapNull&& swapNull) {
    const int rows = grid.Rows(), cols = grid.Cols();
    for (int r = 1; r <= rows - 2; ++r)
        detail::PackLine(grid, true, r, cols - 2, 2, -1, 1, swapNull);
}

// Down: each column packs toward the last inner row.
template <class T, class SwapNull>
void DonMap3(const Grid<T>& grid, SwapNull&& swapNull) {
    const int rows = grid.Rows(), cols = grid.Cols();
    for (int c = 1; c <= cols - 2; ++c)
        detail::PackLine(grid, false, c, rows - 2, 2, -1, 1, swapNull);
}

// Up: each column packs toward row 1.
template <class T, class SwapNull>
void DonMap4(const Grid<T>& grid, SwapNull&& swapNull) {
    const int rows = grid.Rows(), cols = grid.Cols();
    for (int c = 1; c <= cols - 2; ++c)
        detail::PackLine(grid, false, c, 1, rows - 3, 1, rows - 2, swapNull);
}

// Apart horizontally: the columns left of the middle column H pack left, the rest pack right.
template <class T, class SwapNull>
void DonMap5(const Grid<T>& grid, SwapNull&& swapNull) {
    const int rows = grid.Rows(), cols = grid.Cols(), h = cols / 2;
    for (int r = 1; r <= rows - 2; ++r) {
        if (cols > 3) detail::PackLine(grid, true, r, 1, h - 1, 1, h - 1, swapNull);
        detail::PackLine(grid, true, r, cols - 2, h + 1, -1, h, swapNull);
    }
}

// Apart vertically: rows from the middle row V down pack down, the rows above V pack up.
template <class T, class SwapNull>
void DonMap6(const Grid<T>& grid, SwapNull&& swapNull) {
    const int rows = grid.Rows(), cols = grid.Cols(), v = rows / 2;
    for (int c = 1; c <= cols - 2; ++c) {
        detail::PackLine(grid, false, c, rows - 2, v + 1, -1, v, swapNull);
        if (rows > 3) detail::PackLine(grid, false, c, 1, v - 1, 1, v - 1, swapNull);
    }
}

// Together horizontally: the columns from H right pack left onto H, then the columns left of H
// pack right against them (onto H itself when nothing came from the right).
template <class T, class SwapNull>
void DonMap7(const Grid<T>& grid, SwapNull&& swapNull) {
    const int rows = grid.Rows(), cols = grid.Cols(), h = cols / 2;
    for (int r = 1; r <= rows - 2; ++r) {
        detail::PackLine(grid, true, r, h, cols - 3, 1, cols - 2, swapNull);
        if (cols > 3) detail::PackLine(grid, true, r, h, 2, -1, 1, swapNull);
    }
}

// Together vertically: the rows down to V pack down onto V, then the rows below V pack up
// against them (onto V itself when nothing came from above).
template <class T, class SwapNull>
void DonMap8(const Grid<T>& grid, SwapNull&& swapNull) {
    const int rows = grid.Rows(), cols = grid.Cols(), v = rows / 2;
    for (int c = 1; c <= cols - 2; ++c) {
        if (rows > 3) detail::PackLine(grid, false, c, v, 2, -1, 1, swapNull);
        detail::PackLine(grid, false, c, v, rows - 3, 1, rows - 2, swapNull);
    }
}

// Runs the rule of a level's MoveType (1..8); 0 or any other value moves nothing. Returns
// whether a rule ran.
template <class T, class SwapNull>
bool DonMapByMoveType(int moveType, const Grid<T>& grid, SwapNull&& swapNull) {
    switch (moveType) {
        case 1:
            DonMap1(grid, swapNull);
            return true;
        case 2:
            DonMap2(grid, swapNull);
            return true;
        case 3:
            DonMap3(grid, swapNull);
            return true;
        case 4:
            DonMap4(grid, swapNull);
            return true;
        case 5:
            DonMap5(grid, swapNull);
            return true;
        case 6:
            DonMap6(grid, swapNull);
            return true;
        case 7:
            DonMap7(grid, swapNull);
            return true;
        case 8:
            DonMap8(grid, swapNull);
            return true;
        default:
            return false;
    }
}

// The same rules moving plain grid cells.
template <class T>
void DonMap1(Grid<T>& grid) {
    DonMap1(grid, detail::GridSwapNull(grid));
}
template <class T>
void DonMap2(Grid<T>& grid) {
    DonMap2(grid, detail::GridSwapNull(grid));
}
template <class T>
void DonMap3(Grid<T>& grid) {
    DonMap3(grid, detail::GridSwapNull(grid));
}
template <class T>
void DonMap4(Grid<T>& grid) {
    DonMap4(grid, detail::GridSwapNull(grid));
}
template <class T>
void DonMap5(Grid<T>& grid) {
    DonMap5(grid, detail::GridSwapNull(grid));
}
template <class T>
void DonMap6(Grid<T>& grid) {
    DonMap6(grid, detail::GridSwapNull(grid));
}
template <class T>
void DonMap7(Grid<T>& grid) {
    DonMap7(grid, detail::GridSwapNull(grid));
}
template <class T>
void DonMap8(Grid<T>& grid) {
    DonMap8(grid, detail::GridSwapNull(grid));
}
template <class T>
bool DonMapByMoveType(int moveType, Grid<T>& grid) {
    return DonMapByMoveType(moveType, grid, detail::GridSwapNull(grid));
}

}  // namespace lumora
