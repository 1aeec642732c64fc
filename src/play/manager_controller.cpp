#include "play/manager_controller.h"

#include <algorithm>
#include <string>

#include "ads/ad_controller.h"
#include "ads/game_services_manager.h"
#include "board/board_text.h"
#include "board/deadlock.h"
#include "board/level_table.h"
#include "board/pair_distribution.h"
#include "board/path_search.h"
#include "board/shifting.h"
#include "board/shuffle.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/image.h"
#include "engine/log.h"
#include "engine/physics2d.h"
#include "engine/scene_object.h"
#include "engine/statics.h"
#include "engine/text.h"
#include "engine/tween.h"
#include "screens/game_board.h"
#include "screens/game_page.h"
#include "screens/home_page.h"
#include "screens/page_manager.h"
#include "services/sound_controller.h"
#include "settings/context.h"
#include "settings/data_manager.h"
#include "settings/engine_binding.h"

namespace lumora {
namespace {

const engine::Statics::Registrar kRegistrar{&ManagerController::ResetStatics};

// The score keys are read by static accessors too, so the controller goes through the bound
// store like the other facades.
engine::PrefsStore& Prefs() {
    return EngineBinding::Prefs();
}

using engine::Engine;
using engine::Log;
using engine::Str;

GameBoard* Overlay() {
    GameBoard* board = GamePage::Board();
    if (board == nullptr) Log::Warning("ManagerController: the scene has no board overlay");
    return board;
}

// Hides the overlay and then runs `then`; without an overlay `then` runs at once.
void HideOverlay(std::function<void()> then) {
    if (GameBoard* board = Overlay())
        board->Hide(std::move(then));
    else if (then)
        then();
}

// The home page's exit animation, then `then`.
void LeaveHome(const std::function<void()>& then) {
    if (PageManager::Instance && PageManager::Instance->HomePage &&
        PageManager::Instance->HomePage->Ani)
        PageManager::Instance->HomePage->Ani->RunAnimationIn(then);
    else
        then();
}

void ShowGamePage() {
    if (PageManager::Instance && PageManager::Instance->GamePage)
        PageManager::ShowPage(*PageManager::Instance->GamePage);
}

void ShowHomePage() {
    if (PageManager::Instance && PageManager::Instance->HomePage)
        PageManager::ShowPage(*PageManager::Instance->HomePage);
}

const char* TrueFalse(bool flag) {
    return flag ? "True" : "False";
}

}  // namespace

void ManagerController::ResetStatics() {
    Ins.Reset();
    OnLevelChanged.Clear();
    OnScoreChanged.Clear();
    OnHighScoreChanged.Clear();
    HighScore = 0;
    _score = 0;
}

// --- Creation and frames ---

void ManagerController::OnCreate() {
    Ins = this;
    RegisterInstance();
    _artRegistration = BoardArt::Registration(GetEngine(), *this);
    InitAllSprite();
    if (IsShowBirdFly) LoadCharaters();

    _itemSizeX = 0.86f;
    _itemSizeY = 0.86f;
    Engine& e = GetEngine();
    if (const engine::Camera* camera = e.MainCamera()) {
        screenH = 2 * camera->OrthographicSize();
        screenW =
            screenH * static_cast<float>(e.ScreenWidth()) / static_cast<float>(e.ScreenHeight());
    }
    Log::Info(Str(screenH, ":", screenW));

    InvokeRepeating(&ManagerController::FlashAll, 10, 15);
    InvokeRepeating(&ManagerController::RandomBirdSound, 10, 15);

    HighScore = GetHighScore();
    SetScore(GetScore());
}

void ManagerController::OnDestroy() {
    _artRegistration.Reset();
}

void ManagerController::OnUpdate() {
    engine::Input& input = GetEngine().GetInput();
    if (!IsPlaying || input.PointerOverUI()) return;
    UpdateTime();
    if (!input.PointerDown()) return;
    HandlePress();
}

void ManagerController::HandlePress() {
    Engine& e = GetEngine();
    IsSuggestion = false;
    const engine::Camera* camera = e.MainCamera();
    if (camera == nullptr) return;
    _mousePos = camera->ScreenToWorldPoint(e.GetInput().PointerPosition());
    engine::BoxCollider2D* hit = e.Physics().Raycast(_mousePos);
    if (hit == nullptr) return;
    RemoveHint();
    SelectedItem = hit->Object().GetComponent<Item>();
    if (!SelectedItem) return;

    if (!SelectedItem1) {
        SelectedItem1 = SelectedItem;
        SelectedItem1->Select();
        SoundController::Play(&SoundController::ClickSound);
    } else if (SelectedItem1 == SelectedItem) {
        SelectedItem1->Deselect();
        SelectedItem1.Reset();
        SoundController::Play(&SoundController::ClickSound);
    } else if (SelectedItem1->Loai == SelectedItem->Loai) {
        SelectedItem2 = SelectedItem;
        SelectedItem1->Deselect();
        SelectedItem2->Deselect();
        if (CheckTwoPoint(SelectedItem1->P, SelectedItem2->P, true))
            ResolveMatch();
        else
            SoundController::Play(&SoundController::BadSound);
        SelectedItem1.Reset();
        SelectedItem2.Reset();
        SelectedItem.Reset();
    } else {
        SoundController::Play(&SoundController::ClickSound);
        SelectedItem1->Deselect();
        SelectedItem1 = SelectedItem;
        SelectedItem1->Select();
    }
}

void ManagerController::ResolveMatch() {
    NumItem -= 2;
    CreateLine();
    Item& a = *SelectedItem1;
    Item& b = *SelectedItem2;
    a.EatItem();
    b.EatItem();
    Items.At(a.P) = nullptr;
    Items.At(b.P) = nullptr;
    StartCoroutine(MoveMap());
    SoundController::Play(&SoundController::ClickSound);
    SoundController::Play(&SoundController::GoodSound);

    // The score window: a fast match scores more.
    if (ScoreTime <= 0) ScoreTime = 1;
    SetScore(_score + static_cast<int>(ScoreTime));
    ScoreTime = static_cast<float>(MaxScoreTime);
    if (_curTime < 0) _curTime = 0;
}

void ManagerController::CreateLine() {
    for (std::size_t i = 1; i < Points.size(); ++i) {
        MyLightning& line = GamePool<MyLightning>::Spawn(GetEngine(), LightTemplate);
        line.SetLine(0, CellPosition(Points[i - 1].Row, Points[i - 1].Col).XY(),
                     CellPosition(Points[i].Row, Points[i].Col).XY());
    }
}

// --- Level, score and counters ---

void ManagerController::SetLevel(int level) {
    _level = level;
    if (OnLevelChanged.HasSubscribers()) OnLevelChanged.Raise(level);
}

void ManagerController::SetScore(int score) {
    _score = score;
    if (OnScoreChanged.HasSubscribers()) OnScoreChanged.Raise();
    if (_score > HighScore) {
        HighScore = _score;
        if (OnHighScoreChanged.HasSubscribers()) OnHighScoreChanged.Raise();
    }
}

void ManagerController::SetNumSearch(int n) {
    _numSearch = n;
    if (SearchView) {
        SearchView->Object().SetActive(n > 0);
        SearchView->SetText(std::to_string(n));
    }
    if (IconVideoSearchView) IconVideoSearchView->SetActive(n <= 0);
}

void ManagerController::SetNumRandom(int n) {
    _numRandom = n;
    if (RandomeView) {
        RandomeView->Object().SetActive(n > 0);
        RandomeView->SetText(std::to_string(n));
    }
    if (IconVideoRandomView) IconVideoRandomView->SetActive(n <= 0);
}

void ManagerController::RefreshSearchViews() {
    if (SearchView) SearchView->SetText(std::to_string(_numSearch));
}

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
    return {col * _itemSizeX - _center.x, -(row * _itemSizeY) - _center.y, 0};
}

// --- Art ---

void ManagerController::InitAllSprite() {
    SpriteCharaters = DataManager::FakeGame() == 1 ? &SpriteCharaterLumora : &SpriteCharaterMonster;
}

void ManagerController::LoadCharaters() {
    if (SpriteCharaters == nullptr) return;
    // In place: the chosen art set itself is emptied and refilled.
    *SpriteCharaters = ReadArtFolder(GetEngine().GetResources(), "character/item");
}

CharaterSpritesList ManagerController::ReadArtFolder(const engine::Resources& resources,
                                                     std::string_view folder) {
    CharaterSpritesList list;
    const auto sprites = resources.LoadAllSprites(folder);
    const std::size_t half = sprites.size() / 2;
    // Flying frames of every character fill the first half, glance frames the second, two a
    // character in the same order.
    for (std::size_t i = 0; i < half; i += 2) {
        if (half + i + 1 >= sprites.size()) {
            Log::Warning(Str("Art folder ", folder, " does not hold a multiple of 4 sprites"));
            break;
        }
        CharaterSprites entry;
        entry.Bay = {sprites[i], sprites[i + 1]};
        entry.LiecMat = {sprites[half + i], sprites[half + i + 1], sprites[half + i + 1]};
        list.push_back(std::move(entry));
    }
    return list;
}

const CharaterSprites* ManagerController::ArtFor(int loai) const {
    if (SpriteCharaters == nullptr || loai < 0 || loai >= static_cast<int>(SpriteCharaters->size()))
        return nullptr;
    return &(*SpriteCharaters)[static_cast<std::size_t>(loai)];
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
}

void ManagerController::PlaceTile(Item& tile, int row, int col) {
    Items(row, col) = &tile;
    tile.P = Point(row, col);
    const engine::Vector3 world = CellPosition(row, col);
    _tempPos = world.XY();
    tile.GetTransform().SetPosition({_tempPos.x, _tempPos.y, 0});
}

void ManagerController::CreateNewGame(bool reset) {
    Log::Info("Create new game");
    bool giftOpened = false;
    LevelGiftCheck(giftOpened);
    if (_level >= 18) GameServicesManager::HideBanner();
    if (Contain) Contain->SetActive(true);
    if (reset) {
        SetScore(0);
        SetNumSearch(DataManager::NumberSearchDefault());
        SetNumRandom(DataManager::NumberRandomDefault());
        RefreshSearchViews();
    }
    if (LevelView) LevelView->SetText("l " + std::to_string(_level + 1));
    MoveType = lumora::MoveType(_level);
    _curTime = 0;
    numberRevive = 0;
    SetMapInfor();
    if (!giftOpened) IsPlaying = true;
    ClearStaleReferences();
    RecycleAllItem();
    Log::Info(Str(NumRow, "x", NumColl));
    Items = ItemGrid(NumRow, NumColl);

    const BoardLayout layout(NumRow, NumColl, _itemSizeX, _itemSizeY);
    _center = layout.Center();
    if (engine::Camera* camera = GetEngine().MainCamera())
        camera->SetOrthographicSize(CameraHalfHeight(NumRow, NumColl, screenW, screenH));

    const int artCount = SpriteCharaters != nullptr ? static_cast<int>(SpriteCharaters->size()) : 0;
    TypeCounts types = DistributeTypes(NumRow, NumColl, artCount, DataManager::FixBug());
    int remaining = types.Placed;

    engine::Random& random = GetEngine().RulesRandom();
    int placed = 0;
    for (int row = 1; row <= NumRow - 2; ++row) {
        for (int col = 1; col <= NumColl - 2; ++col) {
            // An odd cell left over by the type counts stays empty rather than hold a tile
            // that could never be matched.
            if (remaining == 0) continue;
            Item& tile =
                Contain ? GamePool<Item>::Spawn(GetEngine(), ItemTemplate, Contain->GetTransform())
                        : GamePool<Item>::Spawn(GetEngine(), ItemTemplate);
            PlaceTile(tile, row, col);
            tile.InitItem(DrawType(types.Counts, random));
            --remaining;
            ++placed;
            tile.GetTransform().SetLocalScale({0.5f, 0.5f, 0});
            GetEngine()
                .Tweens()
                .Scale(tile.GetTransform(), {1, 1, 1}, 0.3f)
                .SetDelay(static_cast<float>(row) / 100.0f);
        }
    }
    NumItem = placed;
    CheckWin();
    IsPlay = true;
}

void ManagerController::LevelGiftCheck(bool& giftOpened) {
    ++Context::countLevelGift;
    if (Context::countLevelGift >= DataManager::LevelShowGift() &&
        AdController::Instance(GetEngine()).CheckVideoRewardReady() &&
        _numSearch + _numRandom < DataManager::NumberShowGift()) {
        Context::countLevelGift = 0;
        if (GameBoard* board = Overlay()) board->ShowGift();
        giftOpened = true;
    }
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

// --- Matching, win and deadlock ---

bool ManagerController::CheckTwoPoint(Point p1, Point p2, bool draw) {
    return lumora::CheckTwoPoint(Items, p1, p2, draw, Points);
}

bool ManagerController::CheckCanEat() {
    const auto pair = lumora::CheckCanEat(
        Items, [](const engine::Handle<Item>& cell) { return cell->Loai; }, Points);
    if (!pair) return false;
    Hint1 = Items.At(pair->first);
    Hint2 = Items.At(pair->second);
    return true;
}

void ManagerController::RemoveHint() {
    if (!Hint1) return;
    Hint1->Deselect();
    if (Hint2) Hint2->Deselect();
    Hint1.Reset();
    Hint2.Reset();
}

void ManagerController::CheckWin() {
    if (NumItem <= 0) {
        SaveData();
        ClearData();
        IsPlaying = false;
        IsPlay = false;
        if (GameBoard* board = Overlay()) board->SetComplete();
        return;
    }
    if (!CheckCanEat()) StartCoroutine(RandomMap());
}

engine::Routine ManagerController::MoveMap() {
    DonMapByMoveType(MoveType, Items,
                     [this](int r1, int c1, int r2, int c2) { SwapNull(r1, c1, r2, c2); });
    co_await engine::WaitForSeconds(0.51f);
    CheckWin();
}

void ManagerController::SwapNull(int r1, int c1, int r2, int c2) {
    engine::Handle<Item> tile = Items(r2, c2);
    Items(r1, c1) = tile;
    if (tile) {
        tile->MoveTo(CellPosition(r1, c1), 0.5f);
        tile->P = Point(r1, c1);
    }
    Items(r2, c2) = nullptr;
}

engine::Routine ManagerController::RandomMap() {
    if (!_isSwaping) {
        _isSwaping = true;
        ShufflePass(
            Items, GetEngine().RulesRandom(),
            [](const engine::Handle<Item>& cell) { return cell->IsMoving; },
            [this](Point a, Point b) { SwapTwoItem(*Items.At(a), *Items.At(b)); });
    }
    co_await engine::WaitForSeconds(0.3f);
    _isSwaping = false;
    if (!CheckCanEat()) StartCoroutine(RandomMap());
}

void ManagerController::SwapTwoItem(Item& item1, Item& item2) {
    const Point p1 = item1.P;
    const Point p2 = item2.P;
    Items.At(p1) = &item2;
    Items.At(p2) = &item1;
    item1.P = p2;
    item2.P = p1;
    _tempPosMove = item1.GetTransform().Position().XY();
    // Each tile goes to the cell it now stands on. On a board at rest that is exactly where the
    // other tile is; a tile still sliding from a match (a shuffle that follows quickly) would
    // otherwise be sent to a point between two cells, and its slide would then carry it on to
    // the cell it has just left.
    engine::Handle<Item> h1 = &item1;
    engine::Handle<Item> h2 = &item2;
    item1.MoveTo(CellPosition(p2.Row, p2.Col), 0.2f, [h1] {
        if (h1) h1->IsMoving = false;
    });
    item2.MoveTo(CellPosition(p1.Row, p1.Col), 0.2f, [h2] {
        if (h2) h2->IsMoving = false;
    });
    item1.IsMoving = true;
    item2.IsMoving = true;
}

// --- Idle flashes and birds ---

void ManagerController::FlashAll() {
    if (Object().ActiveInHierarchy()) StartCoroutine(OnFlashAll());
}

engine::Routine ManagerController::OnFlashAll() {
    if (Items.Rows() == 0) co_return;
    // The grid is read afresh at every step: a new board may arrive mid-sweep.
    auto flash = [this](int row, int col) {
        if (row < 0 || col < 0 || row >= Items.Rows() || col >= Items.Cols()) return;
        if (const engine::Handle<Item>& tile = Items(row, col)) tile->PlayFlash();
    };
    const int pattern = GetEngine().LooksRandom().Range(0, 4);
    if (pattern == 0) {
        for (int col = 1; col < NumColl - 1; ++col) {
            for (int row = 1; row <= NumRow - 2; ++row) flash(row, col);
            co_await engine::WaitForSeconds(0.04f);
        }
    } else if (pattern == 1) {
        for (int col = NumColl - 1; col >= 1; --col) {
            for (int row = 1; row <= NumRow - 2; ++row) flash(row, col);
            co_await engine::WaitForSeconds(0.04f);
        }
    } else {
        for (int row = 1; row < NumRow - 1; ++row) {
            for (int col = NumColl - 1; col >= 1; --col) flash(row, col);
            co_await engine::WaitForSeconds(0.04f);
        }
    }
}

void ManagerController::RandomFlash() {
    if (NumItem <= 0) return;
    if (Item* tile = GetRandomItem()) tile->PlayFlash();
}

void ManagerController::RandomBirdSound() {
    if (!IsPlaying || !SoundController::Ins) return;
    const auto& birds = SoundController::Ins->BirdSoundsClip;
    const int index = GetEngine().LooksRandom().Range(0, 9);
    if (index < static_cast<int>(birds.size()))
        SoundController::Ins->PlayerSound(birds[static_cast<std::size_t>(index)]);
}

// --- Clock, revive, loss and bonus ---

void ManagerController::UpdateTime() {
    const float dt = GetEngine().Time().DeltaTime();
    ScoreTime -= dt;
    if (_curTime >= _maxTime) {
        if (numberRevive < DataManager::NumberRevive()) {
            ++numberRevive;
            if (GameBoard* board = Overlay())
                board->SetTimeOut();
            else
                IsPlaying = false;
        } else {
            Lose();
        }
        IsPlay = false;
    }
    if (TimeProgess) TimeProgess->SetFillAmount(1 - _curTime / _maxTime);
    _curTime += dt;
}

void ManagerController::Lose() {
    if (GameBoard* board = Overlay())
        board->SetGameover();
    else
        IsPlaying = false;
    SetScore(0);
    SetNumSearch(DataManager::NumberSearchDefault());
    SetNumRandom(DataManager::NumberRandomDefault());
    RefreshSearchViews();
    SetLevel(0);
    SaveData();
    ClearData();
    IsPlay = false;
}

void ManagerController::ButtonReviveAd() {
    Context::PlayVideoAd(
        [] {
            if (Ins) Ins->OnRevive();
        },
        "Continue");
}

void ManagerController::OnRevive() {
    if (Ins) Ins->IsPlaying = true;
    _curTime -= std::max(_maxTime * 0.2f, 15.0f);
    HideOverlay(nullptr);
}

void ManagerController::ButtonNoRevive() {
    Lose();
}

void ManagerController::Bonus() {
    if (_numSearch < DataManager::NumberSearchDefault()) SetNumSearch(_numSearch + 1);
    if (_numRandom < DataManager::NumberRandomDefault()) SetNumRandom(_numRandom + 1);
    RefreshSearchViews();
}

// --- Hint and shuffle buttons ---

void ManagerController::ButtonSearchClick() {
    if (IsSuggestion) return;
    if (_numSearch <= 0) {
        GameServicesManager::ShowVideo([] {
            if (!Ins) return;
            Ins->SetNumSearch(1);
            Ins->ButtonSearchClick();
        });
        return;
    }
    if (SelectedItem1) SelectedItem1->Deselect();
    if (SelectedItem2) SelectedItem2->Deselect();
    SelectedItem1.Reset();
    SelectedItem2.Reset();
    CheckCanEat();
    if (Hint1) {
        Hint1->Select();
        if (Hint2) Hint2->Select();
    }
    SetNumSearch(_numSearch - 1);
    RefreshSearchViews();
    IsSuggestion = true;
}

void ManagerController::ButtonSwapClick() {
    if (_numRandom <= 0) {
        GameServicesManager::ShowVideo([] {
            if (!Ins) return;
            Ins->SetNumRandom(1);
            Ins->ButtonSwapClick();
        });
        return;
    }
    SoundController::Play(&SoundController::RandomSound);
    StartCoroutine(RandomMap());
    SetNumRandom(_numRandom - 1);
}

// --- Saved game ---

void ManagerController::SaveData() {
    engine::PrefsStore& prefs = Prefs();
    prefs.SetInt("nrow", NumRow);
    prefs.SetInt("ncoll", NumColl);
    prefs.SetInt("curLevel", _level);
    prefs.SetFloat("curTime", _curTime);
    prefs.SetFloat("maxTime", _maxTime);
    prefs.SetInt("nSearch", _numSearch);
    prefs.SetInt("nRandom", _numRandom);
    prefs.SetString(
        "matrix", EncodeBoard(Items, [](const engine::Handle<Item>& cell) { return cell->Loai; }));
    SaveHighScore();
    SaveScore();
}

void ManagerController::ClearData() {
    Prefs().SetString("matrix", "");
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
    engine::PrefsStore& prefs = Prefs();
    SetLevel(prefs.GetInt("curLevel", _level));
    const std::string matrix = prefs.GetString("matrix", "");
    if (matrix.empty()) {
        CreateNewGame(false);
        return;
    }
    // The saved board is checked as a whole before anything of the current one changes.
    const int rows = prefs.GetInt("nrow", 0);
    const int cols = prefs.GetInt("ncoll", 0);
    const int artCount = SpriteCharaters != nullptr ? static_cast<int>(SpriteCharaters->size()) : 0;
    DecodedBoard saved = DecodeBoard(matrix, rows, cols, artCount);
    if (!saved.Ok()) {
        Log::Error("Saved board ignored: " + saved.Error);
        CreateNewGame(false);
        return;
    }

    ClearStaleReferences();
    RecycleAllItem();
    NumItem = 0;
    NumRow = rows;
    NumColl = cols;
    if (LevelView) LevelView->SetText("l " + std::to_string(_level + 1));
    _curTime = prefs.GetFloat("curTime", 0);
    _maxTime = prefs.GetFloat("maxTime", 0);
    SetNumSearch(prefs.GetInt("nSearch", 0));
    SetNumRandom(prefs.GetInt("nRandom", 0));
    RefreshSearchViews();
    MoveType = lumora::MoveType(_level);
    Context::curentLevel = _level;
    IsPlaying = true;
    Items = ItemGrid(NumRow, NumColl);
    _center = BoardLayout(NumRow, NumColl, _itemSizeX, _itemSizeY).Center();

    const Grid<int>& board = *saved.Board;
    for (int row = 0; row < NumRow; ++row) {
        for (int col = 0; col < NumColl; ++col) {
            const int loai = board(row, col);
            if (loai < 0) continue;
            ++NumItem;
            Item& tile =
                Contain ? GamePool<Item>::Spawn(GetEngine(), ItemTemplate, Contain->GetTransform())
                        : GamePool<Item>::Spawn(GetEngine(), ItemTemplate);
            PlaceTile(tile, row, col);
            tile.InitItem(loai);
            tile.GetTransform().SetLocalScale({0, 0, 0});
            GetEngine()
                .Tweens()
                .Scale(tile.GetTransform(), {1, 1, 1}, 0.3f)
                .SetDelay(static_cast<float>(row) / 100.0f);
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

// --- Button handlers ---

void ManagerController::ButtonHomePlayClick() {
    LeaveHome([] {
        if (!Ins) return;
        ManagerController& self = *Ins;
        self.SetEnabled(true);
        ShowGamePage();
        self.CreateNewGame(true);
        if (Prefs().GetInt("ShowTUT", 0) == 0) {
            self.ButtonTutClick();
            Prefs().SetInt("ShowTUT", 1);
        }
    });
}

void ManagerController::ButtonHomeContinueClick() {
    Log::Info("Click Continue Home");
    LeaveHome([] {
        if (!Ins) return;
        ManagerController& self = *Ins;
        self.SetEnabled(true);
        self.IsPlaying = true;
        ShowGamePage();
        self.LoadData();
    });
}

void ManagerController::ButtonReplayClick() {
    RecycleAllItem();
    HideOverlay([] {
        if (!Ins) return;
        Ins->SetLevel(0);
        Ins->CreateNewGame(true);
    });
}

void ManagerController::ButtonNextClick() {
    RecycleAllItem();
    HideOverlay([] {
        if (!Ins) return;
        Ins->SetLevel(Ins->_level + 1);
        Ins->CreateNewGame(false);
    });
}

void ManagerController::ButtonPauseClick() {
    if (GameBoard* board = Overlay()) board->SetPause();
}

void ManagerController::ButtonTutClick() {
    if (GameBoard* board = Overlay()) board->ShowTUT();
}

void ManagerController::ButtonContinue() {
    HideOverlay([] {
        if (!Ins) return;
        ManagerController& self = *Ins;
        if (self._level > 17) GameServicesManager::HideBanner();
        if (self.Contain) self.Contain->SetActive(true);
        self.SetEnabled(true);
        self.IsPlaying = true;
    });
}

void ManagerController::ButtonHomeClick() {
    if (IsPlay) {
        SaveData();
        IsPlay = false;
    }
    if (Contain) Contain->SetActive(false);
    HideOverlay([] {
        if (!Ins) return;
        Ins->SetLevel(0);
        ShowHomePage();
    });
}

void ManagerController::ButtonHomeCompleteClick() {
    if (Contain) Contain->SetActive(false);
    HideOverlay([] {
        if (!Ins) return;
        Ins->SetLevel(0);
        ShowHomePage();
    });
}

void ManagerController::ButtonRateClick() {
    GameServicesManager::RateApp();
}

}  // namespace lumora
