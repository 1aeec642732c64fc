// The board's cells, row-major, outer ring included: row 0, the last row, column 0 and the last
// column never hold a tile, so paths can run around the tiles. The game controller owns a
// Grid of tile handles; the board rules read it and report moves, and know nothing of tiles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "board/point.h"

namespace lumora {

// The largest board, ring included, that the rules and the saved text accept. Far above any
// level; it keeps a corrupt size from asking for gigabytes.
inline constexpr std::int64_t kMaxGridCells = 64 * 64;

// Whether a grid of rows x cols has at least one inner cell and stays under kMaxGridCells.
constexpr bool GridSizeUsable(int rows, int cols) {
    return rows >= 3 && cols >= 3 &&
           static_cast<std::int64_t>(rows) * static_cast<std::int64_t>(cols) <= kMaxGridCells;
}

// A cell is empty when it converts to false: a null pointer or handle, an empty optional.
template <class T>
constexpr bool IsEmpty(const T& cell) {
    return !cell;
}

template <class T>
class Grid {
  public:
    // Negative sizes count as 0, so a bad size gives an empty grid rather than a huge one.
    Grid(int rows, int cols)
        : _rows(rows > 0 ? rows : 0),
          _cols(cols > 0 ? cols : 0),
          _cells(static_cast<std::size_t>(_rows) * static_cast<std::size_t>(_cols)) {}

    int Rows() const { return _rows; }
    int Cols() const { return _cols; }

    T& operator()(int row, int col) { return _cells[Index(row, col)]; }
    const T& operator()(int row, int col) const { return _cells[Index(row, col)]; }
    T& At(Point p) { return (*this)(p.Row, p.Col); }
    const T& At(Point p) const { return (*this)(p.Row, p.Col); }

    bool InBounds(int row, int col) const {
        return row >= 0 && row < _rows && col >= 0 && col < _cols;
    }
    bool InBounds(Point p) const { return InBounds(p.Row, p.Col); }

    bool operator==(const Grid&) const = default;

  private:
    std::size_t Index(int row, int col) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(_cols) +
               static_cast<std::size_t>(col);
    }

    int _rows;
    int _cols;
    std::vector<T> _cells;
};

}  // namespace lumora
