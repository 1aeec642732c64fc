/*
 * Moves the level in play between the preference store and a SavedGame record, and turns a record
 * into a game that can be built. Reading fills in defaults and brings only the level into range;
 * the other stored values reach StageSavedGame as they are, and it refuses the whole record at the
 * first check that fails. The controller thus gets keys and board together or an error text. A
 * merge rule settles which level's keys survive when two stores meet.
 */
#include "play/saved_game.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "board/board_text.h"
#include "engine/log.h"
#include "engine/prefs_store.h"
#include "play/level_index.h"
#include "settings/preference_table.h"

namespace lumora {

using Keys = SavedGameKeys;

SavedGame ReadSavedGame(const engine::PrefsStore& prefs, int currentLevel) {
    SavedGame game;
    game.Level = ClampLevelIndex(prefs.GetInt(Keys::kCurLevel, currentLevel));
    game.Matrix = prefs.GetString(Keys::kMatrix, "");
    game.NumRow = prefs.GetInt(Keys::kNumRow, 0);
    game.NumColl = prefs.GetInt(Keys::kNumColl, 0);
    game.CurTime = prefs.GetFloat(Keys::kCurTime, 0);
    game.MaxTime = prefs.GetFloat(Keys::kMaxTime, 0);
    game.NumSearch = prefs.GetInt(Keys::kNumSearch, 0);
    game.NumRandom = prefs.GetInt(Keys::kNumRandom, 0);
    // Two defaults tell a stored whole number from a missing key or one of another type.
    if (const int set = prefs.GetInt(Keys::kArtSet, 0); set == prefs.GetInt(Keys::kArtSet, 1))
        game.ArtSet = set;
    // CurTime must be read first, since it stands in for a missing play time: 12.5 elapsed gives
    // 12.5 played, -20 gives 0.
    game.PlayTime = prefs.GetFloat(Keys::kPlayTime, std::max(game.CurTime, 0.0f));
    return game;
}

void WriteSavedGame(engine::PrefsStore& prefs, const SavedGame& game) {
    prefs.SetInt(Keys::kNumRow, game.NumRow);
    prefs.SetInt(Keys::kNumColl, game.NumColl);
    prefs.SetInt(Keys::kCurLevel, game.Level);
    prefs.SetFloat(Keys::kCurTime, game.CurTime);
    prefs.SetFloat(Keys::kMaxTime, game.MaxTime);
    prefs.SetInt(Keys::kNumSearch, game.NumSearch);
    prefs.SetInt(Keys::kNumRandom, game.NumRandom);
    if (game.ArtSet) prefs.SetInt(Keys::kArtSet, *game.ArtSet);
    prefs.SetFloat(Keys::kPlayTime, game.PlayTime);
    prefs.SetString(Keys::kMatrix, game.Matrix);
}

// The ten keys are settled as one group, so a board does not end up with another level's size,
// times or counts.
void KeepTheFurtherLevelOnMerge(engine::PrefsStore& prefs, std::function<void(int level)> kept) {
    prefs.SetMergeGroup(
        {Keys::kMatrix, Keys::kCurLevel, Keys::kNumRow, Keys::kNumColl, Keys::kCurTime,
         Keys::kMaxTime, Keys::kNumSearch, Keys::kNumRandom, Keys::kArtSet, Keys::kPlayTime},
        [kept = std::move(kept)](const engine::PrefsMap& saved, const engine::PrefsMap& played) {
            const auto level = [](const engine::PrefsMap& keys) -> std::optional<int> {
                const auto it = keys.find(Keys::kCurLevel);
                // The type is checked before std::get, which throws when the variant holds another
                // one; such a level counts as none.
                if (it == keys.end() || !std::holds_alternative<int>(it->second))
                    return std::nullopt;
                return std::get<int>(it->second);
            };
            const std::optional<int> stored = level(saved);
            const std::optional<int> reached = level(played);
            // The stored side wins a tie, and also when this run has no level: with 5 stored,
            // reaching 5 keeps the stored keys and reaching 6 gives them up.
            if (!stored || (reached && *reached > *stored)) return false;
            if (kept) kept(*stored);
            return true;
        });
}

// Level is not checked here, as ReadSavedGame has already clamped it.
StagedGame StageSavedGame(const SavedGame& game, int typeCount) {
    using engine::Str;
    // Game stays empty until the last step, so each early return leaves Ok() false, with the
    // reason in Error.
    StagedGame staged;
    DecodedBoard board = DecodeBoard(game.Matrix, game.NumRow, game.NumColl, typeCount);
    if (!board.Ok()) {
        staged.Error = std::move(board.Error);
        return staged;
    }
    // A limit of 0 would open the revive offer at once, and a time that is not a number never
    // reaches any limit.
    if (!std::isfinite(game.MaxTime) || !(game.MaxTime > 0)) {
        staged.Error = Str("time limit ", game.MaxTime, " is not a positive time");
        return staged;
    }
    if (!std::isfinite(game.CurTime)) {
        staged.Error = Str("elapsed time ", game.CurTime, " is not a time");
        return staged;
    }
    if (!std::isfinite(game.PlayTime) || game.PlayTime < 0) {
        staged.Error = Str("play time ", game.PlayTime, " is not a time played");
        return staged;
    }
    // The counts are shown, spent and added to; none of that is safe for any int a damaged
    // store can hold.
    if (game.NumSearch < 0 || game.NumRandom < 0 || game.NumSearch > kMostCount ||
        game.NumRandom > kMostCount) {
        staged.Error = Str("hint and shuffle counts ", game.NumSearch, " and ", game.NumRandom,
                           " are not from 0 to ", kMostCount);
        return staged;
    }
    staged.Game = CheckedGame{game, std::move(*board.Board)};
    return staged;
}

}  // namespace lumora
