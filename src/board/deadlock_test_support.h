// The joinable-pair check written the plain way, as the tests and benchmarks compare the game's
// own check with it: every inner tile A in row-major order, every candidate cell B in row-major
// order, and the full path search for each equal pair. Its order is the one the hint follows.
// Test and benchmark code only; nothing in the game includes it.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "board/grid.h"
#include "board/path_search.h"
#include "board/point.h"

namespace lumora::test {

// B counts when it lies in a lower row or a column further right than A.
template <class T, class LoaiOf>
[[nodiscard]] std::optional<std::pair<Point, Point>> CheckCanEatReference(
    const Grid<T>& grid, LoaiOf&& loaiOf, std::vector<Point>& points) {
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

}  // namespace lumora::test
