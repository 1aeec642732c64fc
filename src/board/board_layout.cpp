#include "board/board_layout.h"

#include <algorithm>

namespace lumora {

BoardLayout::BoardLayout(int numRow, int numColl, float sizeX, float sizeY)
    : _sizeX(sizeX),
      _sizeY(sizeY),
      _center(static_cast<float>(numColl - 1) * sizeX * 0.5f,
              static_cast<float>(1 - numRow) * sizeY * 0.5f, 0) {}

engine::Vector3 BoardLayout::CellToWorld(int row, int col) const {
    return {static_cast<float>(col) * _sizeX - _center.x,
            -(static_cast<float>(row) * _sizeY) - _center.y, 0};
}

float CameraHalfHeight(int numRow, int numColl, float screenWidth, float screenHeight) {
    // A side without inner cells puts no limit on the zoom.
    const int innerCols = numColl - 2;
    const int innerRows = numRow - 2;
    const float fx = innerCols > 0 ? screenWidth * 0.85f /
                                         (BoardLayout::kCellSize * static_cast<float>(innerCols))
                                   : 1.0f;
    const float fy = innerRows > 0 ? screenHeight * 0.7f /
                                         (BoardLayout::kCellSize * static_cast<float>(innerRows))
                                   : 1.0f;
    const float s = std::min({fx, fy, 1.0f});
    // A zero or negative screen size would divide by zero; keep the base view instead.
    if (!(s > 0)) return kBaseCameraHalfHeight;
    return kBaseCameraHalfHeight / s;
}

}  // namespace lumora
