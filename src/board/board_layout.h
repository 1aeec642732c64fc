// Where a board's cells sit in the world and how far the camera looks: the one definition of
// the cell pitch and of the camera's base half-height, which the game controller, the tile
// templates and the scene all use. Pure arithmetic; placing tiles and the camera is theirs.
#pragma once

#include "engine/math.h"

namespace lumora {

// Maps cells to world positions so that the whole grid, ring included, is centred on the origin.
class BoardLayout {
  public:
    // World units from one cell's centre to the next, across and down.
    static constexpr float kCellSize = 0.86f;

    BoardLayout(int numRow, int numColl, float sizeX = kCellSize, float sizeY = kCellSize);

    engine::Vector3 CellToWorld(int row, int col) const;
    engine::Vector3 Center() const { return _center; }

  private:
    float _sizeX;
    float _sizeY;
    engine::Vector3 _center;
};

// The camera's orthographic half-height at start-up, and for every board that fits in it.
inline constexpr float kBaseCameraHalfHeight = 6.68f;

// The camera's orthographic half-height at which the inner cells fit 85% of the screen width and
// 70% of its height; boards that already fit keep the base size (the camera never zooms in).
// screenWidth and screenHeight are the view's size in world units at the base size.
[[nodiscard]] float CameraHalfHeight(int numRow, int numColl, float screenWidth,
                                     float screenHeight);

}  // namespace lumora
