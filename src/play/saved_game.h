// The level in play as the preference store keeps it: ten keys read into a record, checked as
// a whole, and only then handed to the game controller to build (manager_controller_save.cpp).
// A record that fails any check is refused with a readable reason, so a damaged save never
// half-replaces the board in play; what to do instead (a new board of the saved level) is the
// controller's.
//
//     SavedGame keys = ReadSavedGame(prefs, currentLevel);
//     if (!keys.HasBoard()) ...;                       // nothing saved: a new board
//     StagedGame staged = StageSavedGame(keys, artCount);
//     if (!staged.Ok()) Log::Error(staged.Error); else ...build from *staged.Game...
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "board/grid.h"

namespace engine {
class PrefsStore;
}

namespace lumora {

// The store's keys of the level in play.
struct SavedGameKeys {
    static constexpr const char* kMatrix = "matrix";
    static constexpr const char* kCurLevel = "curLevel";
    static constexpr const char* kNumRow = "nrow";
    static constexpr const char* kNumColl = "ncoll";
    static constexpr const char* kCurTime = "curTime";
    static constexpr const char* kMaxTime = "maxTime";
    static constexpr const char* kNumSearch = "nSearch";
    static constexpr const char* kNumRandom = "nRandom";
    static constexpr const char* kArtSet = "artSet";
    static constexpr const char* kPlayTime = "playTime";
};

// The keys as stored, unchecked. A missing key (or one of another type) reads as 0, 0.0 or the
// empty text, except the level, which reads as the level in play, and the two keys a store from
// an older game lacks: no art set, and the elapsed time (never below 0) as the time played. The
// level is brought into the range of level indices (level_index.h).
struct SavedGame {
    int Level = 0;
    int NumRow = 0;
    int NumColl = 0;
    float CurTime = 0;
    float MaxTime = 0;
    int NumSearch = 0;
    int NumRandom = 0;
    // The tile-art set the board was dealt with (tile_art.h), so its tiles come back with the
    // same pictures; none when the store predates it.
    std::optional<int> ArtSet;
    // Seconds the level has been played, revives included (CurTime goes back at a revive).
    float PlayTime = 0;
    // The board text (board/board_text.h); empty when no board is saved.
    std::string Matrix;

    bool HasBoard() const { return !Matrix.empty(); }
    bool operator==(const SavedGame&) const = default;
};

[[nodiscard]] SavedGame ReadSavedGame(const engine::PrefsStore& prefs, int currentLevel);
// Writes every key (the art set only when there is one).
void WriteSavedGame(engine::PrefsStore& prefs, const SavedGame& game);
// When the store reaches again a file it could not read at the start, the level kept there
// stays (this run, not having seen it, began at level 1) unless this run played past it: the
// saved level's keys are settled together, the higher level's all kept. `kept` is told the
// level when the file's is the one kept.
void KeepTheFurtherLevelOnMerge(engine::PrefsStore& prefs, std::function<void(int level)> kept);

// A saved game that passed every check, with its board decoded.
struct CheckedGame {
    SavedGame Keys;
    Grid<int> Board;  // tile types, -1 for an empty cell
};

// Game holds the checked record, or Error says why the save cannot be played.
struct StagedGame {
    std::optional<CheckedGame> Game;
    std::string Error;

    bool Ok() const { return Game.has_value(); }
};

// Checks a saved game with a board against tile types 0..typeCount-1: the board text must decode
// (DecodeBoard), the limit must be a finite time above 0, the elapsed time finite (it may be
// negative after a revive), the time played finite and not below 0, and the hint and shuffle
// counts from 0 to kMostCount.
[[nodiscard]] StagedGame StageSavedGame(const SavedGame& game, int typeCount);

}  // namespace lumora
