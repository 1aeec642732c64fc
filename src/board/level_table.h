// Level sizes and where a level's cells sit in the world: parses a level's "time:columns:rows"
// text, falls back to the built-in table, picks the level's compaction rule and fits the camera.
// The game controller calls these when a level starts; it validates the sizes (DimsUsable) and
// places the tiles and the camera itself.
#pragma once

#include <optional>
#include <string_view>

#include "engine/math.h"

namespace lumora {

// Sizes count the empty outer ring: an 8 x 8 level has 6 x 6 cells that hold tiles.
struct LevelDims {
    float MaxTime;
    int NumColl;
    int NumRow;
};

// The built-in sizes by level index (0 = first level).
LevelDims FallbackLevelDims(int level);

// Reads "time:columns:rows" (for example "90:8:10"). Empty when the text does not have exactly
// three fields or a field is not a whole number of its kind (time decimal, sizes integer).
std::optional<LevelDims> ParseLevelDims(std::string_view text);

// The parsed text when it reads, else the built-in sizes of `level`. The sizes are not checked.
LevelDims LevelDimsFor(std::string_view text, int level);

// Whether a level can be played: at least one inner cell, a board no larger than the rules
// accept, and a positive time limit.
bool DimsUsable(const LevelDims& dims);

// Which compaction rule runs after each match: 0 (none) for the first six levels, then 1..8 and
// back to 0 in a cycle of nine.
int MoveType(int level);

// Maps cells to world positions so that the whole grid, ring included, is centred on the origin.
class BoardLayout {
  public:
    static constexpr float kCellSize = 0.86f;

    BoardLayout(int numRow, int numColl, float sizeX = kCellSize, float sizeY = kCellSize);

    engine::Vector3 CellToWorld(int row, int col) const;
    engine::Vector3 Center() const { return _center; }

  private:
    float _sizeX;
    float _sizeY;
    engine::Vector3 _center;
};

// The camera's orthographic half-height at which the inner cells fit 85% of the screen width and
// 70% of its height; boards that already fit keep the base size (the camera never zooms in).
// screenWidth and screenHeight are the view's size in world units at the base size.
inline constexpr float kBaseCameraHalfHeight = 6.68f;
float CameraHalfHeight(int numRow, int numColl, float screenWidth, float screenHeight);

}  // namespace lumora
