// Boards for the board tests, drawn as text: one string per row, ring included; '.' is an empty
// cell and a letter a tile ('A' = 0, 'B' = 1, ...). Cells are std::optional<int>, the nullable
// cell the rules expect; the int is a tile type or, in tests that track tiles, a tile's id.
// Test code only; nothing in the game includes it.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/grid.h"
#include "engine/random.h"

namespace lumora::test {

using Cell = std::optional<int>;

inline int LoaiOf(const Cell& cell) {
    return *cell;
}

inline Grid<Cell> BoardFromRows(std::initializer_list<std::string_view> rows) {
    const int cols = rows.size() == 0 ? 0 : static_cast<int>(rows.begin()->size());
    Grid<Cell> grid(static_cast<int>(rows.size()), cols);
    int r = 0;
    for (std::string_view row : rows) {
        for (int c = 0; c < cols && c < static_cast<int>(row.size()); ++c)
            if (row[c] != '.') grid(r, c) = row[c] - 'A';
        ++r;
    }
    return grid;
}

inline std::vector<std::string> RowsOf(const Grid<Cell>& grid) {
    std::vector<std::string> rows;
    for (int r = 0; r < grid.Rows(); ++r) {
        std::string row;
        for (int c = 0; c < grid.Cols(); ++c)
            row += grid(r, c) ? static_cast<char>('A' + *grid(r, c)) : '.';
        rows.push_back(row);
    }
    return rows;
}

// A board of the given size whose inner cells each hold a tile with probability `fill`; tile
// values are drawn from 0..types-1, or are unique ids 0, 1, 2, ... when types is 0.
inline Grid<Cell> RandomBoard(engine::Random& random, int rows, int cols, float fill, int types) {
    Grid<Cell> grid(rows, cols);
    int next = 0;
    for (int r = 1; r <= rows - 2; ++r)
        for (int c = 1; c <= cols - 2; ++c)
            if (random.Value() < fill) grid(r, c) = types > 0 ? random.Range(0, types) : next++;
    return grid;
}

}  // namespace lumora::test
