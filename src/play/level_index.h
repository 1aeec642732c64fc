// The range of level indices: 0 for the first level up to kLastLevelIndex. An index from the
// store, the remote configuration or an advance past the last level is brought into that range
// wherever the game controller takes one in, so that the next index and the number shown on
// screen (index + 1) never overflow. Beyond the built-in sizes every level is the same large
// board, so the bound only has to be far above anything a player reaches.
#pragma once

#include <algorithm>
#include <string>

namespace lumora {

inline constexpr int kLastLevelIndex = 99'999;

// From this index on (the player's level 19) no banner shows while a board is in play.
inline constexpr int kFirstLevelWithoutBanner = 18;

// `level` brought into 0..kLastLevelIndex.
[[nodiscard]] constexpr int ClampLevelIndex(int level) {
    return std::clamp(level, 0, kLastLevelIndex);
}

// The level after `level`; the last level is followed by itself.
[[nodiscard]] constexpr int NextLevelIndex(int level) {
    const int index = ClampLevelIndex(level);
    return index < kLastLevelIndex ? index + 1 : kLastLevelIndex;
}

// The level's number as the player sees it: 1 for the first level.
[[nodiscard]] constexpr int LevelNumber(int level) {
    return ClampLevelIndex(level) + 1;
}

// The level as captioned on screen: "Level 1" for the first level.
[[nodiscard]] inline std::string LevelCaption(int level) {
    return "Level " + std::to_string(LevelNumber(level));
}

}  // namespace lumora
