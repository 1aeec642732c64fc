// Level sizes: parses a level's "time:columns:rows" text, falls back to the built-in table and
// picks the level's compaction rule. The game controller calls these when a level starts; it
// validates the sizes (DimsUsable). Where the cells sit in the world is board_layout.h.
#pragma once

#include <optional>
#include <string_view>

namespace lumora {

// Sizes count the empty outer ring: an 8 x 8 level has 6 x 6 cells that hold tiles.
struct LevelDims {
    float MaxTime;
    int NumColl;
    int NumRow;
};

// The built-in sizes by level index (0 = first level).
[[nodiscard]] LevelDims FallbackLevelDims(int level);

// Reads "time:columns:rows" (for example "90:8:10"). Empty when the text does not have exactly
// three fields or a field is not a whole number of its kind (time decimal, sizes integer).
[[nodiscard]] std::optional<LevelDims> ParseLevelDims(std::string_view text);

// The parsed text when it reads, else the built-in sizes of `level`. The sizes are not checked.
[[nodiscard]] LevelDims LevelDimsFor(std::string_view text, int level);

// Whether a level can be played: at least one inner cell, a board no larger than the rules
// accept, and a positive time limit.
[[nodiscard]] bool DimsUsable(const LevelDims& dims);

// Which compaction rule runs after each match: 0 (none) for the first six levels, then 1..8 and
// back to 0 in a cycle of nine.
[[nodiscard]] int MoveType(int level);

}  // namespace lumora
