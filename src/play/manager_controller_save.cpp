// The level in play kept across runs: saving it, restoring it, and saving on the app's pause and
// focus notices.
#include <string>
#include <variant>

#include "board/board_text.h"
#include "board/level_table.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs_store.h"
#include "engine/scene_object.h"
#include "engine/text.h"
#include "engine/tween.h"
#include "play/game_timings.h"
#include "play/level_index.h"
#include "play/manager_controller.h"
#include "play/manager_controller_prefs.h"
#include "play/saved_game.h"
#include "settings/context.h"
#include "settings/data_manager.h"
#include "settings/engine_binding.h"
#include "settings/preference_table.h"

namespace lumora {

// The score keys are read by static accessors too, so the controller goes through the bound
// store like the other facades.
engine::PrefsStore& detail::Prefs() {
    return EngineBinding::Prefs();
}

namespace {

using detail::Prefs;

using engine::Log;
using engine::Str;

const char* TrueFalse(bool flag) {
    return flag ? "True" : "False";
}

}  // namespace

// --- Saved game ---

SavedGame ManagerController::CurrentGame() const {
    SavedGame game;
    game.Level = _level;
    game.NumRow = NumRow;
    game.NumColl = NumColl;
    game.CurTime = _curTime;
    game.MaxTime = _maxTime;
    game.NumSearch = _numSearch;
    game.NumRandom = _numRandom;
    game.ArtSet = _art.SetOf(_levelArt != nullptr ? _levelArt : SpriteCharaters);
    game.PlayTime = _clock.PlayTime;
    game.Matrix = EncodeBoard(Items, [](const engine::Handle<Item>& cell) { return cell->Loai; });
    return game;
}

void ManagerController::SaveData() {
    SavedGame game = CurrentGame();
    if (!SavedLevelIsKept()) WriteSavedGame(Prefs(), game);
    _lastSaved = std::move(game);
    SaveHighScore();
    SaveScore();
}

void ManagerController::ClearData() {
    if (!SavedLevelIsKept()) Prefs().SetString(SavedGameKeys::kMatrix, "");
    _lastSaved.reset();
}

bool ManagerController::SavedLevelIsKept() {
    if (_keptLevel && _level > *_keptLevel) _keptLevel.reset();
    return _keptLevel.has_value();
}

void ManagerController::SaveLevelInPlay() {
    if (Items.Rows() == 0) return;
    // Anything that changes the level (a match, a shuffle, a counter, a frame of the clock)
    // changes its record.
    if (_lastSaved && *_lastSaved == CurrentGame()) return;
    SaveData();
}

void ManagerController::SaveWonLevel() {
    // A win at the level kept from an unreadable start, or past it, is progress of its own: the
    // kept level gives way to it.
    if (_keptLevel && _level >= *_keptLevel) _keptLevel.reset();
    SaveData();
    ClearData();
    // A crash before the next pause must not bring the won board back.
    Prefs().Flush();
}

int ManagerController::GetScore() {
    return DataManager::ReadNumber(stored::kScore);
}
void ManagerController::SaveScore() {
    Prefs().SetInt(stored::kScore.key, _score);
}
int ManagerController::GetHighScore() {
    return DataManager::ReadNumber(stored::kHighScore);
}
void ManagerController::SaveHighScore() {
    // The store can hold a higher one than this run started with: one it could not read at the
    // start (a disk fault) and has merged in since.
    if (const int stored = GetHighScore(); stored > HighScore) {
        HighScore = stored;
        if (OnHighScoreChanged.HasSubscribers()) OnHighScoreChanged.Raise();
    }
    Prefs().SetInt(stored::kHighScore.key, HighScore);
}
void ManagerController::KeepHighScoreOnMerge() {
    // A store that could not be read at the start takes this run's values in once it can be
    // written; the high score keeps the higher of the saved and the played one.
    Prefs().SetMergeRule("HighScore",
                         [](const engine::PrefsValue& saved, const engine::PrefsValue& played) {
                             const int* a = std::get_if<int>(&saved);
                             const int* b = std::get_if<int>(&played);
                             return a != nullptr && b != nullptr && *a > *b ? saved : played;
                         });
}

void ManagerController::LoadData() {
    const SavedGame keys = ReadSavedGame(Prefs(), _level);
    SetLevel(keys.Level);
    if (!keys.HasBoard()) {
        CreateNewGame(false);
        return;
    }
    // The board comes back in the set it was dealt with; one saved before sets were kept takes
    // the set in use.
    CharaterSpritesList* art = keys.ArtSet ? &_art.Choose(*keys.ArtSet) : SpriteCharaters;
    // The saved game is checked as a whole before anything of the current one changes; one it
    // cannot be played on gives way to a new board of its level.
    StagedGame staged = StageSavedGame(keys, TileArt::TypeCount(art));
    if (!staged.Ok()) {
        Log::Error("Saved board ignored: " + staged.Error);
        CreateNewGame(false);
        return;
    }
    const CheckedGame& saved = *staged.Game;
    // A board saved without a tile is a level already won; it continues as the win's save does.
    bool anyTile = false;
    for (int row = 0; row < saved.Board.Rows() && !anyTile; ++row)
        for (int col = 0; col < saved.Board.Cols() && !anyTile; ++col)
            anyTile = saved.Board(row, col) >= 0;
    if (!anyTile) {
        Log::Info("Saved board is empty: a new board of the won level");
        CreateNewGame(false);
        return;
    }

    ClearStaleReferences();
    RecycleAllItem();
    NumItem = 0;
    NumRow = saved.Keys.NumRow;
    NumColl = saved.Keys.NumColl;
    if (LevelView) LevelView->SetText(LevelCaption(_level));
    _clock.RestoreLevel(saved.Keys.CurTime, saved.Keys.MaxTime, saved.Keys.PlayTime);
    _levelArt = art;
    _levelWon = false;
    _completeOwed = false;
    SetNumSearch(saved.Keys.NumSearch);
    SetNumRandom(saved.Keys.NumRandom);
    TakeBankedShuffles();
    RefreshSearchViews();
    MoveType = lumora::MoveType(_level);
    Context::curentLevel = _level;
    ResumeInputAndClock();
    NewGrid();
    FitCamera();

    const Grid<int>& board = saved.Board;
    for (int row = 0; row < NumRow; ++row) {
        for (int col = 0; col < NumColl; ++col) {
            const int loai = board(row, col);
            if (loai < 0) continue;
            ++NumItem;
            // A restored tile grows from nothing, a dealt one from half size.
            PlaceTile(row, col, loai, 0);
        }
    }
    IsPlay = true;
    if (Contain) Contain->SetActive(true);
    // The store holds this level as it now is.
    _lastSaved = saved.Keys;
    // A board saved without a joinable pair is shuffled as after a match.
    ShuffleIfDeadlocked();
}

void ManagerController::LogAppNotice(const char* what, bool flag) {
    // A pause or a focus change is the app's ordinary life, not a fault.
    Log::Info(Str(what, TrueFalse(flag)));
}

void ManagerController::OnAppPause(bool paused) {
    LogAppNotice("On Application Paused: ", paused);
    if (!paused || !Context::isInit) return;
    if (IsPlay) SaveLevelInPlay();
    SaveHighScore();
    SaveScore();
}

void ManagerController::OnAppFocus(bool focused) {
    LogAppNotice("On Application Focus: ", focused);
    if (focused || !Context::isInit) return;
    if (IsPlay) SaveLevelInPlay();
    SaveHighScore();
    SaveScore();
}
}  // namespace lumora
