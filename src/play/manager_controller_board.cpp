// The board: its size for the level, the tile art, and generating a new board.
#include <string>

#include "ads/game_services_manager.h"
#include "board/level_table.h"
#include "board/pair_distribution.h"
#include "board/shuffle.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_object.h"
#include "engine/text.h"
#include "engine/tween.h"
#include "play/game_timings.h"
#include "play/level_index.h"
#include "play/manager_controller.h"
#include "settings/context.h"
#include "settings/data_manager.h"

namespace lumora {
namespace {

using engine::Engine;
using engine::Log;
using engine::Str;

}  // namespace

// --- Board dimensions ---

void ManagerController::SetMapInfor() {
    const std::string config = Context::GetLevelConfig(_level);
    Log::Info("LevelConfig: " + config);
    Context::curentLevel = _level;
    LevelDims dims = LevelDimsFor(config, _level);
    if (!DimsUsable(dims)) {
        // A configured size the board cannot be built on (say 2 x 90000) must not take the game
        // down; the built-in size of the level stands in for it.
        Log::Error(Str("LevelConfig: unusable board size ", dims.NumRow, "x", dims.NumColl,
                       " for level ", _level, "; using the built-in size"));
        dims = FallbackLevelDims(_level);
    }
    _maxTime = dims.MaxTime;
    NumColl = dims.NumColl;
    NumRow = dims.NumRow;
}

void ManagerController::SetSize1() {
    SetLevel(1);
    NumRow = 8;
    NumColl = 8;
    _maxTime = 60;
}

void ManagerController::SetSize2() {
    SetLevel(9);
    NumRow = 10;
    NumColl = 10;
    _maxTime = 130;
}

void ManagerController::SetSize3() {
    SetLevel(18);
    NumRow = 14;
    NumColl = 10;
    _maxTime = 220;
}

engine::Vector3 ManagerController::CellPosition(int row, int col) const {
    return _layout.CellToWorld(row, col);
}

void ManagerController::NewGrid() {
    Items = ItemGrid(NumRow, NumColl);
    _layout = BoardLayout(NumRow, NumColl, _itemSizeX, _itemSizeY);
    _center = _layout.Center();
}

void ManagerController::FitCamera() {
    if (engine::Camera* camera = GetEngine().MainCamera())
        camera->SetOrthographicSize(CameraHalfHeight(NumRow, NumColl, screenW, screenH));
}

// --- Art ---

void ManagerController::InitAllSprite() {
    SpriteCharaters = &_art.Choose(DataManager::FakeGame());
}

void ManagerController::LoadCharaters() {
    // Always into the Lumora set, whichever set is chosen now: filling the chosen one would
    // give a run that starts on the monster set the same pictures in both sets.
    _art.Lumora = ReadArtFolder(GetEngine().GetResources(), "character/item");
}

CharaterSpritesList ManagerController::ReadArtFolder(const engine::Resources& resources,
                                                     std::string_view folder) {
    return TileArt::ReadFolder(resources, folder);
}

const CharaterSprites* ManagerController::ArtFor(int loai) const {
    return TileArt::Entry(_levelArt != nullptr ? _levelArt : SpriteCharaters, loai);
}

// --- Generation ---

void ManagerController::ClearStaleReferences() {
    // Tiles of the previous board go back to the pool and are reused, so nothing may still
    // name one of them as selected or hinted.
    SelectedItem1.Reset();
    SelectedItem2.Reset();
    SelectedItem.Reset();
    Hint1.Reset();
    Hint2.Reset();
    // A hint taken on the old board must not keep the hint button idle on the new one.
    IsSuggestion = false;
}

void ManagerController::PlaceTile(int row, int col, int loai, float startScale) {
    Item& tile = Contain ? GamePool<Item>::Spawn(GetEngine(), ItemTemplate, Contain->GetTransform())
                         : GamePool<Item>::Spawn(GetEngine(), ItemTemplate);
    Items(row, col) = &tile;
    tile.P = Point(row, col);
    const engine::Vector3 world = CellPosition(row, col);
    _tempPos = world.XY();
    tile.GetTransform().SetPosition({_tempPos.x, _tempPos.y, 0});
    tile.InitItem(loai);
    // Tiles grow into place row by row.
    tile.GetTransform().SetLocalScale({startScale, startScale, 0});
    GetEngine()
        .Tweens()
        .Scale(tile.GetTransform(), {1, 1, 1}, kGameTimings.TileGrow)
        .SetDelay(static_cast<float>(row) / kGameTimings.TileGrowRowsPerSecond);
}

void ManagerController::CreateNewGame(bool reset) {
    Log::Info("Create new game");
    LevelGiftCheck();
    if (_level >= kFirstLevelWithoutBanner) GameServicesManager::HideBanner();
    if (Contain) Contain->SetActive(true);
    if (reset) {
        SetScore(0);
        SetNumSearch(DataManager::NumberSearchDefault());
        SetNumRandom(DataManager::NumberRandomDefault());
        RefreshSearchViews();
    }
    TakeBankedShuffles();
    if (LevelView) LevelView->SetText(LevelCaption(_level));
    MoveType = lumora::MoveType(_level);
    _clock.StartLevel();
    _levelWon = false;
    _completeOwed = false;
    SetMapInfor();
    ReportLevelEvent(kLevelStartEvent);
    // A level gift opened above holds play until it is closed.
    ResumeInputAndClock();
    ClearStaleReferences();
    RecycleAllItem();
    Log::Info(Str(NumRow, "x", NumColl));
    NewGrid();
    FitCamera();

    _levelArt = SpriteCharaters;
    const int artCount = TileArt::TypeCount(_levelArt);
    TypeCounts types = DistributeTypes(NumRow, NumColl, artCount, DataManager::FixBug());
    int remaining = types.Placed;

    engine::Random& random = GetEngine().RulesRandom();
    int placed = 0;
    for (int row = 1; row <= NumRow - 2; ++row) {
        for (int col = 1; col <= NumColl - 2; ++col) {
            // An odd cell left over by the type counts stays empty rather than hold a tile
            // that could never be matched.
            if (remaining == 0) continue;
            PlaceTile(row, col, DrawType(types.Counts, random), 0.5f);
            --remaining;
            ++placed;
        }
    }
    NumItem = placed;
    CheckWin();
    IsPlay = true;
}

void ManagerController::RecycleAllItem() {
    GamePool<Item>::RecycleAll(GetEngine());
}

Item* ManagerController::GetRandomItem() {
    // The random tile only blinks or looks around: a looks draw.
    const auto cell = GetRandomCell(Items, GetEngine().LooksRandom());
    if (!cell) return nullptr;
    r = cell->Row;
    c = cell->Col;
    return Items.At(*cell).Get();
}

void ManagerController::RandomLiecMat() {
    if (NumItem <= 0) return;
    if (Item* tile = GetRandomItem(); tile != nullptr && tile->Charater) tile->Charater->LiecMat();
}

}  // namespace lumora
