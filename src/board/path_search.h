// Whether two tiles can be joined by a line of at most three straight segments through empty
// cells, around the tiles through the empty ring if need be. Called by the game controller when
// the player picks a pair and by the deadlock check for many pairs a frame, so nothing here
// allocates or logs; whether the two tiles match is left to the caller.
#pragma once

#include <vector>

#include "board/grid.h"
#include "board/point.h"

namespace lumora {

// The end cells themselves are never tested for emptiness. The checks run in a fixed order
// (straight, one turn, two turns, each in a fixed order of corners and directions): it decides
// which of several equal paths is drawn, and makes the path found one with the fewest turns.

// Whether every cell of `row` strictly between col1 and col2 is empty (equal or neighbouring
// columns always pass). With draw, appends (row, col1) then (row, col2) on success.
template <class T>
[[nodiscard]] bool CheckHorizontal(const Grid<T>& grid, int col1, int col2, int row, bool draw,
                                   std::vector<Point>& points) {
    const int lo = col1 < col2 ? col1 : col2;
    const int hi = col1 < col2 ? col2 : col1;
    for (int c = lo + 1; c < hi; ++c)
        if (!IsEmpty(grid(row, c))) return false;
    if (draw) {
        points.emplace_back(row, col1);
        points.emplace_back(row, col2);
    }
    return true;
}

// The same along column `coll`; with draw, appends (row1, coll) then (row2, coll).
template <class T>
[[nodiscard]] bool CheckVertical(const Grid<T>& grid, int row1, int row2, int coll, bool draw,
                                 std::vector<Point>& points) {
    const int lo = row1 < row2 ? row1 : row2;
    const int hi = row1 < row2 ? row2 : row1;
    for (int r = lo + 1; r < hi; ++r)
        if (!IsEmpty(grid(r, coll))) return false;
    if (draw) {
        points.emplace_back(row1, coll);
        points.emplace_back(row2, coll);
    }
    return true;
}

// A path with one turn: 1 when found (with draw, appends p1, the corner, p2), else -1. The corner
// on p1's row is tried before the corner on p1's column. When p1 and p2 share a row or column a
// corner is one of the end cells and passes only if that cell is empty.
template <class T>
[[nodiscard]] int CheckRect(const Grid<T>& grid, Point p1, Point p2, bool draw,
                            std::vector<Point>& points) {
    const Point a(p1.Row, p2.Col);
    if (IsEmpty(grid.At(a)) && CheckHorizontal(grid, p1.Col, p2.Col, p1.Row, false, points) &&
        CheckVertical(grid, p1.Row, p2.Row, p2.Col, false, points)) {
        if (draw) {
            points.push_back(p1);
            points.push_back(a);
            points.push_back(p2);
        }
        return 1;
    }
    const Point b(p2.Row, p1.Col);
    if (IsEmpty(grid.At(b)) && CheckVertical(grid, p1.Row, p2.Row, p1.Col, false, points) &&
        CheckHorizontal(grid, p1.Col, p2.Col, p2.Row, false, points)) {
        if (draw) {
            points.push_back(p1);
            points.push_back(b);
            points.push_back(p2);
        }
        return 1;
    }
    return -1;
}

// A path with two turns: leaves p1 straight to an empty cell T on its row or column, then takes
// one turn from T to p2. Directions are tried left, right, up, down, each walking outward from
// p1 until a tile or the edge. 1 when found (with draw, points holds p1, T, corner, p2), else -1.
template <class T>
[[nodiscard]] int CheckThree(const Grid<T>& grid, Point p1, Point p2, bool draw,
                             std::vector<Point>& points) {
    // The walk stops at the first tile, so the segment from p1 to T is always clear and needs
    // no second look.
    const auto tryTurn = [&](Point t) {
        if (CheckRect(grid, t, p2, draw, points) == -1) return false;
        if (draw) points.insert(points.begin(), p1);
        return true;
    };
    for (int c = p1.Col - 1; c >= 0 && IsEmpty(grid(p1.Row, c)); --c)
        if (tryTurn(Point(p1.Row, c))) return 1;
    for (int c = p1.Col + 1; c < grid.Cols() && IsEmpty(grid(p1.Row, c)); ++c)
        if (tryTurn(Point(p1.Row, c))) return 1;
    for (int r = p1.Row - 1; r >= 0 && IsEmpty(grid(r, p1.Col)); --r)
        if (tryTurn(Point(r, p1.Col))) return 1;
    for (int r = p1.Row + 1; r < grid.Rows() && IsEmpty(grid(r, p1.Col)); ++r)
        if (tryTurn(Point(r, p1.Col))) return 1;
    return -1;
}

// Whether p1 and p2 can be joined. `points` is the caller's buffer, cleared before each attempt:
// after a success with draw it holds the path from p1 to p2 (2 points for a straight line, 3 for
// one turn, 4 for two); otherwise it is left empty. A cell is never joined to itself, and a
// point off the grid joins nothing.
template <class T>
[[nodiscard]] bool CheckTwoPoint(const Grid<T>& grid, Point p1, Point p2, bool draw,
                                 std::vector<Point>& points) {
    points.clear();
    if (p1 == p2 || !grid.InBounds(p1) || !grid.InBounds(p2)) return false;
    // Only a drawn path is stored; the first one sizes the buffer for good.
    if (draw) points.reserve(4);
    if (p1.Row == p2.Row && CheckHorizontal(grid, p1.Col, p2.Col, p1.Row, draw, points))
        return true;
    points.clear();
    if (p1.Col == p2.Col && CheckVertical(grid, p1.Row, p2.Row, p1.Col, draw, points)) return true;
    points.clear();
    if (CheckRect(grid, p1, p2, draw, points) == 1) return true;
    points.clear();
    return CheckThree(grid, p1, p2, draw, points) == 1;
}

}  // namespace lumora
