// A cell position on the board: rows count down from 0 at the top edge of the empty outer ring,
// columns count right from 0 at its left edge. Used by every board rule and by the game
// controller; turning a cell into a world position is the layout's job (level_table.h).
#pragma once

#include <cstdint>
#include <ostream>

namespace lumora {

struct Point {
    std::int32_t Row = 0;
    std::int32_t Col = 0;

    constexpr Point() = default;
    constexpr Point(int row, int coll) : Row(row), Col(coll) {}

    constexpr bool operator==(const Point&) const = default;
};

// Lets logs and test failures show a cell as "(row,col)".
inline std::ostream& operator<<(std::ostream& out, Point p) {
    return out << '(' << p.Row << ',' << p.Col << ')';
}

}  // namespace lumora
