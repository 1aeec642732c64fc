// The level in play kept across runs: saving it, restoring it, and saving on the app's pause and
// focus notices.
#include <string>

#include "board/board_text.h"
#include "board/level_table.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs_store.h"
#include "engine/scene_object.h"
#include "engine/text.h"
#include "engine/tween.h"
#include "play/game_timings.h"
#include "play/manager_controller.h"
#include "play/manager_controller_prefs.h"
#include "play/saved_game.h"
#include "settings/context.h"
#include "settings/engine_binding.h"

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

void ManagerController::SaveData() {
    SavedGame game;
    game.Level = _level;
    game.NumRow = NumRow;
    game.NumColl = NumColl;
    game.CurTime = _curTime;
    game.MaxTime = _maxTime;
    game.NumSearch = _numSearch;
    game.NumRandom = _numRandom;
    game.Matrix = EncodeBoard(Items, [](const engine::Handle<Item>& cell) { return cell->Loai; });
    WriteSavedGame(Prefs(), game);
    SaveHighScore();
    SaveScore();
}

void ManagerController::ClearData() {
    Prefs().SetString(SavedGameKeys::kMatrix, "");
}

int ManagerController::GetScore() {
    return Prefs().GetInt("Score", 0);
}
void ManagerController::SaveScore() {
    Prefs().SetInt("Score", _score);
}
int ManagerController::GetHighScore() {
    return Prefs().GetInt("HighScore", 0);
}
void ManagerController::SaveHighScore() {
    Prefs().SetInt("HighScore", HighScore);
}

void ManagerController::LoadData() {
    const SavedGame keys = ReadSavedGame(Prefs(), _level);
    SetLevel(keys.Level);
    if (!keys.HasBoard()) {
        CreateNewGame(false);
        return;
    }
    // The saved game is checked as a whole before anything of the current one changes; one it
    // cannot be played on gives way to a new board of its level.
    StagedGame staged = StageSavedGame(keys, TileArt::TypeCount(SpriteCharaters));
    if (!staged.Ok()) {
        Log::Error("Saved board ignored: " + staged.Error);
        CreateNewGame(false);
        return;
    }
    const CheckedGame& saved = *staged.Game;

    ClearStaleReferences();
    RecycleAllItem();
    NumItem = 0;
    NumRow = saved.Keys.NumRow;
    NumColl = saved.Keys.NumColl;
    if (LevelView) LevelView->SetText("l " + std::to_string(_level + 1));
    _curTime = saved.Keys.CurTime;
    _maxTime = saved.Keys.MaxTime;
    SetNumSearch(saved.Keys.NumSearch);
    SetNumRandom(saved.Keys.NumRandom);
    RefreshSearchViews();
    MoveType = lumora::MoveType(_level);
    Context::curentLevel = _level;
    ResumeInputAndClock();
    // The camera keeps its half-height: a restore does not refit it.
    NewGrid();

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
}

void ManagerController::LogAppNotice(const char* what, bool flag) {
    Log::Error(Str(what, TrueFalse(flag)));
}

void ManagerController::OnAppPause(bool paused) {
    LogAppNotice("On Application Paused: ", paused);
    if (!paused || !Context::isInit) return;
    if (IsPlay) {
        if (Items.Rows() > 0) SaveData();
        IsPlay = false;
    }
    SaveHighScore();
    SaveScore();
}

void ManagerController::OnAppFocus(bool focused) {
    LogAppNotice("On Application Focus: ", focused);
    if (focused || !Context::isInit) return;
    if (IsPlay) {
        if (Items.Rows() > 0) SaveData();
        IsPlay = false;
    }
    SaveHighScore();
    SaveScore();
}
}  // namespace lumora
