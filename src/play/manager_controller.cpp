/*
 * Runs the board in play, from a press on a tile to the win, and the buttons that hint, shuffle,
 * pause and change pages. Each processed frame counts time and hands a press to HandlePress; a
 * joined pair goes to ResolveMatch, which empties its cells and starts MoveMap, and after the
 * slide CheckWin opens the win's panel or shuffles a deadlocked board. The grid in Items and each
 * tile's own P must always change together. Work that waits for an overlay, a page or a video
 * looks the controller up again through Ins, as it may be gone by then.
 */
#include "play/manager_controller.h"

#include <string>

#include "ads/ad_controller.h"
#include "ads/game_services_manager.h"
#include "board/deadlock.h"
#include "board/path_search.h"
#include "board/shifting.h"
#include "board/shuffle.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/physics2d.h"
#include "engine/scene_object.h"
#include "engine/statics.h"
#include "engine/text.h"
#include "play/game_timings.h"
#include "play/level_index.h"
#include "play/manager_controller_prefs.h"
#include "services/sound_controller.h"

namespace lumora {
namespace {

const engine::Statics::Registrar kRegistrar{&ManagerController::ResetStatics};

using detail::Prefs;
using engine::Engine;
using engine::Log;
using engine::Str;

}  // namespace

// The instance, listeners and scores are static and would outlast a controller, so they need this
// reset of their own.
void ManagerController::ResetStatics() {
    Ins.Reset();
    OnLevelChanged.Clear();
    OnScoreChanged.Clear();
    OnHighScoreChanged.Clear();
    HighScore = 0;
    _score = 0;
}

// --- Parts the screens lend ---

BoardOverlay* ManagerController::Overlay() const {
    BoardOverlay* overlay = _overlay.Get();
    if (overlay == nullptr) Log::Warning("ManagerController: the scene has no board overlay");
    return overlay;
}

// Reads the handle directly instead of through Overlay: a scene without an overlay counts as
// closed, and asking logs no warning.
bool ManagerController::OverlayOpen() const {
    const BoardOverlay* overlay = _overlay.Get();
    return overlay != nullptr && overlay->IsOpen();
}

bool ManagerController::PopupShown() const {
    const PageNavigation* pages = _navigation.Get();
    return pages != nullptr && pages->PopupShown();
}

// `then` runs in either case, after the slide when there is an overlay and at once when there is
// none, so a button's follow-up is not lost. It may be empty.
void ManagerController::HideOverlay(std::function<void()> then) {
    if (BoardOverlay* board = Overlay())
        board->Hide(std::move(then));
    else if (then)
        then();
}

// Without page navigation `then` runs inside the call. It must be set, as calling an empty
// std::function throws.
void ManagerController::LeaveHome(const std::function<void()>& then) {
    if (PageNavigation* pages = _navigation.Get())
        pages->LeaveHome(then);
    else
        then();
}

void ManagerController::ShowGamePage() {
    if (PageNavigation* pages = _navigation.Get()) pages->ShowGamePage();
}

void ManagerController::ShowHomePage() {
    if (PageNavigation* pages = _navigation.Get()) pages->ShowHomePage();
}

// --- Creation and frames ---

void ManagerController::OnCreate() {
    Ins = this;
    RegisterInstance();
    _artRegistration = BoardArt::Register(GetEngine(), *this);
    // The condition holds a handle instead of `this`, so it answers false once the controller is
    // gone. The hold itself is kept in a member and given up in OnDestroy.
    _bannerHold =
        AdController::Instance(GetEngine())
            .HoldBannerWhile([self = engine::Handle<ManagerController>(this)] {
                return self && self->IsPlaying() && self->_level >= kFirstLevelWithoutBanner;
            });
    InitAllSprite();
    if (IsShowBirdFly) LoadCharaters();

    _itemSizeX = BoardLayout::kCellSize;
    _itemSizeY = BoardLayout::kCellSize;
    Engine& e = GetEngine();
    if (const engine::Camera* camera = e.MainCamera()) {
        // The orthographic size is half the view's height: a size of 5 on a 540 by 960 screen
        // gives a height of 10 and a width of 5.625.
        screenH = 2 * camera->OrthographicSize();
        screenW =
            screenH * static_cast<float>(e.ScreenWidth()) / static_cast<float>(e.ScreenHeight());
    }
    Log::Info(Str(screenH, ":", screenW));

    // Both idle effects come after 10 s and then every 15 s, so at 10, 25, 40 and so on.
    InvokeRepeating(&ManagerController::FlashAll, kGameTimings.IdleFirst, kGameTimings.IdleEvery);
    InvokeRepeating(&ManagerController::RandomBirdSound, kGameTimings.IdleFirst,
                    kGameTimings.IdleEvery);

    KeepHighScoreOnMerge();
    KeepTheFurtherLevelOnMerge(Prefs(), [this](int level) { _keptLevel = level; });
    HighScore = GetHighScore();
    SetScore(GetScore());
}

void ManagerController::OnDestroy() {
    _artRegistration.Reset();
    _bannerHold.Reset();
}

void ManagerController::OnUpdate() {
    // Stands before the playing check, so an owed tutorial can open even on a frame in which play
    // is stopped.
    if (_tutorialOwed && !OverlayOpen()) OpenOwedTutorial();
    engine::Input& input = GetEngine().GetInput();
    // A frame that ends here also skips UpdateTime, so no level time is counted while the pointer
    // is over the UI.
    if (!IsPlaying() || input.PointerOverUI()) return;
    UpdateTime();
    if (!input.PointerDown()) return;
    HandlePress();
}

// Answers which tile a press at `screen` would reach, under the same conditions as a real press,
// but changes no selection. Null when play is stopped, the UI is in the way or no tile is hit.
Item* ManagerController::TileTakingPressAt(engine::Vector2 screen) {
    Engine& e = GetEngine();
    const engine::Camera* camera = e.MainCamera();
    if (!IsPlaying() || camera == nullptr || e.Ui().HitTest(screen) != nullptr) return nullptr;
    engine::BoxCollider2D* hit = e.Physics().Raycast(camera->ScreenToWorldPoint(screen));
    return hit != nullptr ? hit->Object().GetComponent<Item>() : nullptr;
}

void ManagerController::HandlePress() {
    Engine& e = GetEngine();
    // Any press lets the hint button work again, even one that misses the board; the marks of a
    // shown hint go only when a collider is hit.
    IsSuggestion = false;
    const engine::Camera* camera = e.MainCamera();
    if (camera == nullptr) return;
    _mousePos = camera->ScreenToWorldPoint(e.GetInput().PointerPosition());
    engine::BoxCollider2D* hit = e.Physics().Raycast(_mousePos);
    if (hit == nullptr) return;
    RemoveHint();
    SelectedItem = hit->Object().GetComponent<Item>();
    if (!SelectedItem) return;

    // Four cases: with nothing selected the tile is selected; the same tile again is deselected;
    // an equal Loai is tried as a match; another Loai moves the selection to the new tile.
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
        // The search works on the shared Points, from which CreateLine then draws. CheckCanEat
        // uses the same list, so it must not run between the two.
        if (CheckTwoPoint(SelectedItem1->P, SelectedItem2->P, true)) {
            ResolveMatch();
        } else {
            SoundController::Play(&SoundController::BadSound);
            SelectedItem1->Shake();
            SelectedItem2->Shake();
        }
        // Cleared after a match and after a failed try alike, but not earlier, as ResolveMatch
        // reads both selections.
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
    // The last pair wins the level here and now; the win test only follows the slide.
    if (NumItem <= 0) WinLevel();
    CreateLine();
    Item& a = *SelectedItem1;
    Item& b = *SelectedItem2;
    a.EatItem();
    b.EatItem();
    // The cells must be empty before MoveMap starts, as its shifting rule slides other tiles into
    // them.
    Items.At(a.P) = nullptr;
    Items.At(b.P) = nullptr;
    StartCoroutine(MoveMap());
    SoundController::Play(&SoundController::ClickSound);
    SoundController::Play(&SoundController::GoodSound);

    // The score window: a fast match scores more.
    AddMatchScore();
}

void ManagerController::CreateLine() {
    // One line joins each two neighbouring points, so three points give two lines. Starting at 1
    // also makes an empty list draw nothing.
    for (std::size_t i = 1; i < Points.size(); ++i) {
        MyLightning& line = GamePool<MyLightning>::Spawn(GetEngine(), LightTemplate);
        line.SetLine(0, CellPosition(Points[i - 1].Row, Points[i - 1].Col).XY(),
                     CellPosition(Points[i].Row, Points[i].Col).XY());
    }
}

// --- Matching, win and deadlock ---

bool ManagerController::CheckTwoPoint(Point p1, Point p2, bool draw) {
    return lumora::CheckTwoPoint(Items, p1, p2, draw, Points);
}

// Besides answering, it leaves the found pair in Hint1 and Hint2 without marking it, so a deadlock
// test fills them too. When no pair is found they keep what they held.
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

// Called at the last match and again by the win test after the slide. The clock is stopped on each
// call, but the guard lets the win be reported and saved once.
void ManagerController::WinLevel() {
    _clock.Stop();
    if (_levelWon) return;
    // Counted before the win test's wait: a pause and Home, a quit or a crash in those 0.51 s
    // must not take the win back.
    _levelWon = true;
    _completeOwed = true;
    ReportLevelEnd("win");
    SaveWonLevel();
    // With IsPlay off, ButtonHomeClick does not save the cleared board as a level still in play.
    IsPlay = false;
}

void ManagerController::CheckWin() {
    if (NumItem <= 0) {
        // A board dealt without a tile has no last match to win it.
        WinLevel();
        // Two last matches made close together each run a win test: the panel opens once.
        if (!_completeOwed) return;
        _completeOwed = false;
        StopInputAndClock();
        if (BoardOverlay* board = Overlay()) board->SetComplete();
        return;
    }
    ShuffleIfDeadlocked();
}

void ManagerController::ShuffleIfDeadlocked() {
    if (!CheckCanEat()) StartCoroutine(RandomMap());
}

engine::Routine ManagerController::MoveMap() {
    DonMapByMoveType(MoveType, Items,
                     [this](int r1, int c1, int r2, int c2) { SwapNull(r1, c1, r2, c2); });
    // The grid already has its new order here; the 0.51 s only outlast the 0.5 s slide that shows
    // it. Another match may start its own MoveMap meanwhile.
    co_await engine::WaitForSeconds(kGameTimings.MatchToWinTest);
    CheckWin();
}

// Moves the tile at (r2, c2) to (r1, c1) and empties the cell it left. It is no exchange: whatever
// the target held is overwritten. An empty source just leaves both cells empty.
void ManagerController::SwapNull(int r1, int c1, int r2, int c2) {
    engine::Handle<Item> tile = Items(r2, c2);
    Items(r1, c1) = tile;
    if (tile) {
        tile->MoveTo(CellPosition(r1, c1), kGameTimings.Slide);
        // The tile's cell changes at once, while the tile is still sliding, so matching follows
        // the grid and not the picture.
        tile->P = Point(r1, c1);
    }
    Items(r2, c2) = nullptr;
}

engine::Routine ManagerController::RandomMap() {
    // A call that arrives during a running pass moves no tiles; it only waits and then tests the
    // board as well.
    if (!_isSwaping) {
        _isSwaping = true;
        // The pass moves the hinted pair apart, so its marks go; the next hint is of the new
        // board. A selected tile that was also the found pair keeps its selected look.
        const bool selectionHinted =
            SelectedItem1 && (SelectedItem1 == Hint1 || SelectedItem1 == Hint2);
        RemoveHint();
        IsSuggestion = false;
        if (selectionHinted) SelectedItem1->Select();
        ShufflePass(
            Items, GetEngine().RulesRandom(),
            [](const engine::Handle<Item>& cell) { return cell->IsMoving; },
            [this](Point a, Point b) { SwapTwoItem(*Items.At(a), *Items.At(b)); });
    }
    // The wait of 0.3 s is longer than the 0.2 s of a swap, so the tiles have arrived before the
    // board is tested.
    co_await engine::WaitForSeconds(kGameTimings.ShufflePass);
    _isSwaping = false;
    // A pass may end in another deadlock, so passes follow one another until some pair can be
    // matched.
    if (!CheckCanEat()) StartCoroutine(RandomMap());
}

void ManagerController::SwapTwoItem(Item& item1, Item& item2) {
    // Both cells are copied first, as the tiles' own P values are overwritten below.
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
    // The callbacks hold handles, not references, so a tile that is gone before its move ends is
    // left alone.
    item1.MoveTo(CellPosition(p2.Row, p2.Col), kGameTimings.ShuffleSwap, [h1] {
        if (h1) h1->IsMoving = false;
    });
    item2.MoveTo(CellPosition(p1.Row, p1.Col), kGameTimings.ShuffleSwap, [h2] {
        if (h2) h2->IsMoving = false;
    });
    // Marks both tiles as under way until their callbacks run; a shuffle pass reads this flag.
    item1.IsMoving = true;
    item2.IsMoving = true;
}

// --- Idle flashes and birds ---

void ManagerController::FlashAll() {
    if (Object().ActiveInHierarchy()) StartCoroutine(OnFlashAll());
}

engine::Routine ManagerController::OnFlashAll() {
    // No board has been dealt yet, so there is nothing to sweep.
    if (Items.Rows() == 0) co_return;
    // The grid is read afresh at every step: a new board may arrive mid-sweep.
    auto flash = [this](int row, int col) {
        if (row < 0 || col < 0 || row >= Items.Rows() || col >= Items.Cols()) return;
        if (const engine::Handle<Item>& tile = Items(row, col)) tile->PlayFlash();
    };
    // Draws of 2 and above share the last branch, so the sweep by rows comes up more often than
    // either sweep by columns.
    const int pattern = GetEngine().LooksRandom().Range(0, 4);
    if (pattern == 0) {
        // The sweep leaves out the outermost columns and rows: with a NumColl of 10 it visits
        // columns 1 to 8, one every 0.04 s.
        for (int col = 1; col < NumColl - 1; ++col) {
            for (int row = 1; row <= NumRow - 2; ++row) flash(row, col);
            co_await engine::WaitForSeconds(kGameTimings.FlashSweepStep);
        }
    } else if (pattern == 1) {
        for (int col = NumColl - 1; col >= 1; --col) {
            for (int row = 1; row <= NumRow - 2; ++row) flash(row, col);
            co_await engine::WaitForSeconds(kGameTimings.FlashSweepStep);
        }
    } else {
        for (int row = 1; row < NumRow - 1; ++row) {
            for (int col = NumColl - 1; col >= 1; --col) flash(row, col);
            co_await engine::WaitForSeconds(kGameTimings.FlashSweepStep);
        }
    }
}

void ManagerController::RandomFlash() {
    if (NumItem <= 0) return;
    if (Item* tile = GetRandomItem()) tile->PlayFlash();
}

void ManagerController::RandomBirdSound() {
    if (!IsPlaying() || !SoundController::Ins) return;
    const auto& birds = SoundController::Ins->BirdSoundsClip;
    const int index = GetEngine().LooksRandom().Range(0, 9);
    // The draw does not depend on how many clips there are, and one past the end stays silent:
    // with five clips, a draw of 7 plays nothing.
    if (index < static_cast<int>(birds.size()))
        SoundController::Ins->PlayerSound(birds[static_cast<std::size_t>(index)]);
}

// --- Hint and shuffle buttons ---

void ManagerController::ButtonSearchClick() {
    // Between the last match and the win's panel there is nothing left to hint at.
    if (IsSuggestion || BoardCleared()) return;
    // With no hints left a video is offered. Its callback sets the count to 1 and calls this
    // method again, which spends that hint at once and brings the count back to 0.
    if (_numSearch <= 0) {
        GameServicesManager::ShowVideo([] {
            if (!Ins) return;
            Ins->SetNumSearch(1);
            Ins->ButtonSearchClick();
        });
        return;
    }
    // The selection is dropped first, so that the marks on the board are the hint's alone and the
    // next press starts a new pair.
    if (SelectedItem1) SelectedItem1->Deselect();
    if (SelectedItem2) SelectedItem2->Deselect();
    SelectedItem1.Reset();
    SelectedItem2.Reset();
    // The answer is not needed here: Hint1 tells below whether there is a pair to show.
    CheckCanEat();
    if (Hint1) {
        engine::Log::Info("Hint shown");
        Hint1->ShowHint();
        if (Hint2) Hint2->ShowHint();
    }
    SetNumSearch(_numSearch - 1);
    RefreshSearchViews();
    // Blocks the button until a press or a shuffle clears the flag, so pressing twice does not
    // spend two hints.
    IsSuggestion = true;
}

void ManagerController::ButtonSwapClick() {
    if (BoardCleared()) return;  // nothing left to shuffle before the win's panel
    // As with the hint, the video grants one shuffle and the repeated call spends it.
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

// --- Button handlers ---

void ManagerController::ButtonHomePlayClick() {
    // The rest waits until the home page has been left.
    LeaveHome([] {
        if (!Ins) return;
        ManagerController& self = *Ins;
        self.SetEnabled(true);
        self.ShowGamePage();
        self.CreateNewGame(true);
        // A level gift the new board opened comes first; the tutorial follows once it is gone.
        self._tutorialOwed = Prefs().GetInt("ShowTUT", 0) == 0;
        if (self._tutorialOwed && !self.OverlayOpen()) self.OpenOwedTutorial();
    });
}

void ManagerController::OpenOwedTutorial() {
    // Cleared before opening, so OnUpdate does not open the tutorial a second time.
    _tutorialOwed = false;
    ButtonTutClick();
    // Remembered in the store, so a later Play no longer owes the tutorial.
    Prefs().SetInt("ShowTUT", 1);
}

void ManagerController::ButtonHomeContinueClick() {
    Log::Info("Click Continue Home");
    LeaveHome([] {
        if (!Ins) return;
        ManagerController& self = *Ins;
        self.SetEnabled(true);
        self.ResumeInputAndClock();
        self.ShowGamePage();
        // Brings back the saved board, where ButtonHomePlayClick deals a new one.
        self.LoadData();
    });
}

void ManagerController::ButtonReplayClick() {
    // The old tiles go before the overlay slides away, so they do not reappear behind it; the new
    // board is dealt once the slide has ended.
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
        // After the last level this gives the same index again, so the last level repeats.
        Ins->SetLevel(NextLevelIndex(Ins->_level));
        Ins->CreateNewGame(false);
    });
}

void ManagerController::ButtonPauseClick() {
    if (BoardOverlay* board = Overlay()) board->SetPause();
}

void ManagerController::PauseForApp() {
    if (BoardOverlay* board = Overlay()) board->SetAppPause();
}

void ManagerController::ButtonTutClick() {
    if (BoardOverlay* board = Overlay()) board->ShowTUT();
}

void ManagerController::ButtonContinue() {
    HideOverlay([] {
        if (!Ins) return;
        ManagerController& self = *Ins;
        // Play goes on below, and from index 18 on it runs without a banner, so one that came up
        // during the pause is taken down.
        if (self._level >= kFirstLevelWithoutBanner) GameServicesManager::HideBanner();
        if (self.Contain) self.Contain->SetActive(true);
        self.SetEnabled(true);
        self.ResumeInputAndClock();
    });
}

void ManagerController::ButtonHomeClick() {
    StopInputAndClock();
    // A level won a moment ago stays won, but its pending win test must not open the complete
    // overlay over the home page.
    _completeOwed = false;
    // False once the level is won, so a board is saved here only while it is still being played.
    if (IsPlay) {
        SaveLevelInPlay();
        IsPlay = false;
    }
    if (Contain) Contain->SetActive(false);
    HideOverlay([] {
        if (!Ins) return;
        Ins->SetLevel(0);
        Ins->ShowHomePage();
    });
}

// Unlike ButtonHomeClick it saves nothing: this leaves a completed level, and WinLevel saved the
// win before the panel opened.
void ManagerController::ButtonHomeCompleteClick() {
    StopInputAndClock();
    if (Contain) Contain->SetActive(false);
    HideOverlay([] {
        if (!Ins) return;
        Ins->SetLevel(0);
        Ins->ShowHomePage();
    });
}

void ManagerController::ButtonRateClick() {
    GameServicesManager::RateApp();
}

}  // namespace lumora
