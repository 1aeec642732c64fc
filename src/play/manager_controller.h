// The game controller: the one long-lived component that runs the puzzle. It owns the board
// grid and every tile on it, turns presses into selections and matches, runs the level clock,
// score and progression, generates, shuffles, saves and restores boards, and offers the button
// handlers of the home page and the board overlays. The board rules themselves (path search,
// shifting, deadlock test, pair counts) live in board/ and are pure; this class applies them to
// the scene. Its state lives in small values that test without a scene: the level clock
// (level_clock.h), the saved game (saved_game.h), the tile art (tile_art.h), the board layout
// (board/board_layout.h) and the timings (game_timings.h).
//
// The class is implemented in four files, by topic:
//   manager_controller.cpp           creation, input, matches, win test, shuffles, button handlers
//   manager_controller_board.cpp     board size, art, generation
//   manager_controller_progress.cpp  clock, score, counters, level gift, revive and loss
//   manager_controller_save.cpp      saving and restoring the level in play, app pause and focus
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/board_layout.h"
#include "board/grid.h"
#include "board/point.h"
#include "engine/event.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/registration.h"
#include "engine/routine.h"
#include "engine/template.h"
#include "play/board_overlay.h"
#include "play/level_clock.h"
#include "play/page_navigation.h"
#include "play/saved_game.h"
#include "play/tile_art.h"
#include "presentation/board_art.h"
#include "presentation/break_effect.h"
#include "presentation/charater.h"
#include "presentation/charater_sprites.h"
#include "presentation/item.h"
#include "presentation/my_lightning.h"
#include "presentation/persistent_singleton.h"

namespace engine {
class Image;
class Resources;
class SceneObject;
class Text;
}  // namespace engine

namespace lumora {

// The analytics event of a level's end, with the parameters "level" (zero-based), "result"
// ("win" or "lose") and "time" (seconds played, revives included, rounded up).
inline constexpr const char* kLevelEndEvent = "Level_End";
// The analytics events of a new board dealt and of a revive, with the parameter "level".
inline constexpr const char* kLevelStartEvent = "Level_Start";
inline constexpr const char* kLevelReviveEvent = "Level_Revive";

class ManagerController : public PersistentSingleton<ManagerController>, public BoardArt {
    // The values that hold the state; several named fields below are views into them.
    LevelClock _clock;
    TileArt _art;

  public:
    static constexpr const char* kSingletonName = "ManagerController";
    using ItemGrid = Grid<engine::Handle<Item>>;

    // --- Fields, in the order the game's design lists them ---
    bool IsShowBirdFly = true;
    static inline engine::Event<int> OnLevelChanged;
    static inline engine::Handle<ManagerController> Ins;
    // Parent of every tile; shown while a board is on screen.
    engine::Handle<engine::SceneObject> Contain;
    engine::Handle<engine::Text> LevelView;
    // The active art list: refers to one of the two sets below (shared, not copied).
    CharaterSpritesList* SpriteCharaters = nullptr;
    CharaterSpritesList& SpriteCharaterMonster = _art.Monster;
    CharaterSpritesList& SpriteCharaterLumora = _art.Lumora;
    int NumRow = 8;
    int NumColl = 8;
    engine::Template<MyLightning> LightTemplate;
    engine::Template<Charater> CharacterTemplate;
    engine::Template<lumora::BreakEffect> BreakEffect;
    engine::Template<Item> ItemTemplate;
    ItemGrid Items{0, 0};
    std::vector<Point> Points;
    engine::Handle<Item> SelectedItem1;
    engine::Handle<Item> SelectedItem2;
    engine::Handle<Item> SelectedItem;
    engine::Handle<Item> Hint1;
    engine::Handle<Item> Hint2;
    int NumItem = 0;
    int MoveType = 0;
    bool IsSuggestion = false;
    // Whether the board takes input and the clock runs: a level is running and no overlay or
    // popup covers it.
    bool IsPlaying() const { return _running && !OverlayOpen() && !PopupShown(); }
    // A level is on the board and not yet won, lost or left for the home page. Every pause,
    // focus loss and Home saves it while this is set, unless it is saved as it stands already.
    bool IsPlay = false;
    engine::Handle<engine::Image> TimeProgess;
    int& numberRevive = _clock.NumberRevive;
    engine::Handle<engine::Text> SearchView;
    engine::Handle<engine::Text> RandomeView;
    engine::Handle<engine::SceneObject> IconVideoSearchView;
    engine::Handle<engine::SceneObject> IconVideoRandomView;
    float& ScoreTime = _clock.ScoreTime;
    int& MaxScoreTime = _clock.MaxScoreTime;
    static inline engine::Event<> OnScoreChanged;
    static inline engine::Event<> OnHighScoreChanged;
    static inline int HighScore = 0;
    float screenW = 0;
    float screenH = 0;
    int r = 0;
    int c = 0;

    // --- Level, score and counters ---
    int Level() const { return _level; }
    // Stores the level index and raises OnLevelChanged.
    void SetLevel(int level);
    static int Score() { return _score; }
    // Stores the score, raises OnScoreChanged, and raises the high score past it.
    static void SetScore(int score);
    int NumSearch() const { return _numSearch; }
    void SetNumSearch(int n);
    int NumRandom() const { return _numRandom; }
    void SetNumRandom(int n);
    float CurTime() const { return _curTime; }
    float MaxTime() const { return _maxTime; }
    const LevelClock& Clock() const { return _clock; }
    bool IsSwaping() const { return _isSwaping; }
    engine::Vector3 Center() const { return _center; }

    // --- Board ---
    void SetMapInfor();
    void SetSize1();
    void SetSize2();
    void SetSize3();
    // World position of a board cell (ring cells included).
    engine::Vector3 CellPosition(int row, int col) const;
    // The tile a press at this screen point would pick now: the level plays, nothing of the
    // interface is there, and a tile catches it (one still popping in catches nothing).
    Item* TileTakingPressAt(engine::Vector2 screen);
    void CreateNewGame(bool reset);
    // Chooses the set the next board is dealt with; a board in play keeps its own.
    void InitAllSprite();
    // Reads the Lumora set from the "character/item" folder (the monster set is the scene's).
    void LoadCharaters();
    // The art set laid out in a resource folder: the flying frames of all characters in its
    // first half, their glance frames in the second, two a character.
    static CharaterSpritesList ReadArtFolder(const engine::Resources& resources,
                                             std::string_view folder);
    void RecycleAllItem();
    Item* GetRandomItem();
    void RandomLiecMat();
    bool CheckTwoPoint(Point p1, Point p2, bool draw);
    bool CheckCanEat();
    void RemoveHint();
    void CheckWin();
    engine::Routine MoveMap();
    void SwapNull(int r1, int c1, int r2, int c2);
    engine::Routine RandomMap();
    void SwapTwoItem(Item& item1, Item& item2);
    void FlashAll();
    engine::Routine OnFlashAll();
    void RandomFlash();
    void RandomBirdSound();

    // --- Clock, revive and gifts ---
    void UpdateTime();
    void OnRevive();
    void Bonus();
    // Keeps `shuffles` given away from play (the daily gift on the home page) in the store, and
    // flushes it at once, until the next level in play takes them: starting a level resets the
    // counters and continuing one restores the saved ones, either of which would drop a gift
    // held only in memory. A crash after this neither loses nor repeats them.
    void BankShuffles(int shuffles);
    // The shuffles kept by BankShuffles and not yet taken by a level.
    static int BankedShuffles();
    static constexpr const char* kBankedShufflesKey = "nRandomGift";
    // Adds a gift won on the level in play (the level gift) to its counts and saves the level
    // with it, flushed at once: a pause, a close or a crash before the next save keeps it.
    void KeepLevelGift(int hints, int shuffles);

    // --- Saved game ---
    void SaveData();
    void ClearData();
    void LoadData();
    static int GetScore();
    static void SaveScore();
    static int GetHighScore();
    static void SaveHighScore();

    // --- Parts the screens lend ---
    // The board overlay and the page switcher each lend themselves for as long as they keep the
    // returned Registration; without them the controller plays on with no overlay or page moves.
    [[nodiscard]] engine::Registration RegisterOverlay(BoardOverlay& overlay) {
        return _overlay.Register(overlay);
    }
    [[nodiscard]] engine::Registration RegisterNavigation(PageNavigation& pages) {
        return _navigation.Register(pages);
    }

    // --- Button handlers ---
    void ButtonHomePlayClick();
    void ButtonHomeContinueClick();
    void ButtonSearchClick();
    void ButtonSwapClick();
    void ButtonReplayClick();
    void ButtonNextClick();
    void ButtonPauseClick();
    // The pause panel for an app sent to the background: as the pause button, but no
    // occasion for an interstitial.
    void PauseForApp();
    void ButtonTutClick();
    void ButtonContinue();
    void ButtonHomeClick();
    void ButtonHomeCompleteClick();
    void ButtonReviveAd();
    void ButtonNoRevive();
    void ButtonRateClick();

    // BoardArt: what the tile views need of the board owner.
    const CharaterSprites* ArtFor(int loai) const override;
    bool ShowBirdFly() const override { return IsShowBirdFly; }
    const engine::Template<Charater>& FlyingTemplate() const override { return CharacterTemplate; }
    const engine::Template<lumora::BreakEffect>& BreakTemplate() const override {
        return BreakEffect;
    }

    static void ResetStatics();

  protected:
    void OnCreate() override;
    void OnUpdate() override;
    void OnDestroy() override;
    void OnAppPause(bool paused) override;
    void OnAppFocus(bool focused) override;

  private:
    // Tells the store how to settle the high score when it merges a file it could not read.
    static void KeepHighScoreOnMerge();
    // Whether a level kept from before this run still stands: the level in play is not past it.
    bool SavedLevelIsKept();
    void HandlePress();
    void ResolveMatch();
    // Scores a match against the window and reopens it.
    void AddMatchScore();
    void CreateLine();
    void Lose();
    // Reports the end of the level in play to analytics ("win" or "lose").
    void ReportLevelEnd(const char* result);
    // Reports `name` with the level in play as its one parameter.
    void ReportLevelEvent(const char* name);
    void LevelGiftCheck();
    // Adds the banked shuffles to the level's count: every new board and every restore.
    void TakeBankedShuffles();
    void LogAppNotice(const char* what, bool flag);
    void ClearStaleReferences();
    // The board has been dealt or restored and every tile on it matched.
    bool BoardCleared() const { return Items.Rows() > 0 && NumItem <= 0; }
    // The last pair is gone: the level is won here and now (reported, saved and flushed), and
    // its panel follows with the win test unless the player has left for the home page.
    void WinLevel();
    // The level in play as the store keeps it.
    SavedGame CurrentGame() const;
    // Saves the level in play as it stands; a level the store already holds as it is now is not
    // written again.
    void SaveLevelInPlay();
    // The win's save, flushed to the store at once: the level after the one just won and no
    // board, so continuing never deals a won level again.
    void SaveWonLevel();
    // The camera's half-height that shows the whole board between the bars.
    void FitCamera();
    // Starts the shuffle when no pair on the board can be joined.
    void ShuffleIfDeadlocked();
    // Takes a tile from the pool into cell (row, col) as type `loai`, growing from `startScale`.
    void PlaceTile(int row, int col, int loai, float startScale);
    void RefreshSearchViews();
    // A new grid of NumRow x NumColl cells, laid out around the origin.
    void NewGrid();
    // The lent overlay, or nullptr with a warning.
    BoardOverlay* Overlay() const;
    // Whether the lent overlay is open; false without one.
    bool OverlayOpen() const;
    // Whether the lent page switcher reports a popup on screen; false without one.
    bool PopupShown() const;
    // The level's part of the play flag (see _running).
    void StopInputAndClock() { _running = false; }
    void ResumeInputAndClock() { _running = true; }
    void OpenOwedTutorial();
    // Hides the overlay and then runs `then`; without an overlay `then` runs at once.
    void HideOverlay(std::function<void()> then);
    // The home page's in-animation, then `then`; without a page switcher `then` runs at once.
    void LeaveHome(const std::function<void()>& then);
    void ShowGamePage();
    void ShowHomePage();

    engine::RegistrationSlot<BoardOverlay> _overlay;
    engine::RegistrationSlot<PageNavigation> _navigation;

    engine::Vector3 _center;
    engine::Vector2 _tempPos;
    engine::Vector2 _mousePos;
    float _itemSizeX = BoardLayout::kCellSize;
    float _itemSizeY = BoardLayout::kCellSize;
    // Until the first board, a layout centred like an empty one: cell (0, 0) at the origin.
    BoardLayout _layout{1, 1};
    bool _isSwaping = false;
    // The board on screen has completed its level; a later win of it counts nothing more.
    bool _levelWon = false;
    // The won level's panel is still to open with the win test: cleared once it opens and when
    // the player leaves for the home page first.
    bool _completeOwed = false;
    // The art set the board in play was dealt with (one of _art's); SpriteCharaters may have
    // moved on to the set of the next board since.
    const CharaterSpritesList* _levelArt = nullptr;
    // What the last SaveData wrote, while the store still holds it.
    std::optional<SavedGame> _lastSaved;
    // A level the store kept from before this run, which could not read it at the start: this
    // run's levels up to it are not saved over it.
    std::optional<int> _keptLevel;
    // A level is running: set by a new board, a restore, the continue and resume handlers and a
    // revive; cleared by a win, a time-up, a loss and the way home. The game plays only while
    // the overlay is closed as well (IsPlaying).
    bool _running = false;
    // The first play's tutorial, waiting for the level gift that the new board opened.
    bool _tutorialOwed = false;
    int _level = 0;
    float& _maxTime = _clock.MaxTime;
    float& _curTime = _clock.CurTime;
    int _numSearch = 0;
    int _numRandom = 0;
    engine::Vector2 _tempPosMove;
    // Lets this engine's tile views find their art here; ends with the controller.
    engine::Registration _artRegistration;
    // Keeps the banner off while a board from kFirstLevelWithoutBanner on is in play, whatever
    // shows it (a revive, a banner reload, a gift's video, the run's first loads).
    engine::Registration _bannerHold;
    static inline int _score = 0;
};

}  // namespace lumora
