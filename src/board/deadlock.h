// Finds a pair of matching tiles that can still be joined: the hint, and the test for a board
// that needs shuffling. The game controller calls CheckCanEat after every match and shuffle and
// stores the pair as its hint; shuffling a dead board is the controller's decision.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "board/grid.h"
#include "board/path_search.h"
#include "board/point.h"

namespace lumora {

// The first joinable pair of equal tiles, or nothing on a dead board. Tiles A are taken in
// row-major order; for each, candidates B run in row-major order too and count when they lie
// in a lower row or a column further right than A. loaiOf(cell) gives a tile's type; `points` is
// the caller's path buffer (left empty, the path is not drawn).
template <class T, class LoaiOf>
[[nodiscard]] std::optional<std::pair<Point, Point>> CheckCanEat(const Grid<T>& grid,
                                                                 LoaiOf&& loaiOf,
                                                                 std::vector<Point>& points) {
    points.clear();
    const int rows = grid.Rows();
    const int cols = grid.Cols();
    for (int ar = 1; ar <= rows - 2; ++ar) {
        for (int ac = 1; ac <= cols - 2; ++ac) {
            const T& a = grid(ar, ac);
            if (IsEmpty(a)) continue;
            const auto loai = loaiOf(a);
            for (int br = 1; br <= rows - 2; ++br) {
                for (int bc = 0; bc <= cols - 2; ++bc) {
                    if (br <= ar && bc <= ac) continue;
                    const T& b = grid(br, bc);
                    if (IsEmpty(b) || !(loaiOf(b) == loai)) continue;
                    if (CheckTwoPoint(grid, Point(ar, ac), Point(br, bc), false, points))
                        return std::make_pair(Point(ar, ac), Point(br, bc));
                }
            }
        }
    }
    return std::nullopt;
}

}  // namespace lumora
