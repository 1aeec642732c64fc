// The game controller: the one long-lived component that runs the puzzle. It owns the board
// grid and every tile on it, turns presses into selections and matches, runs the level clock,
// score and progression, generates, shuffles, saves and restores boards, and offers the button
// handlers of the home page and the board overlays. The board rules themselves (path search,
// shifting, deadlock test, pair counts) live in board/ and are pure; this class applies them to
// the scene.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "board/grid.h"
#include "board/point.h"
#include "engine/event.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/routine.h"
#include "engine/template.h"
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

class ManagerController : public PersistentSingleton<ManagerController>, public BoardArt {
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
    CharaterSpritesList SpriteCharaterMonster;
    CharaterSpritesList SpriteCharaterLumora;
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
    bool IsPlaying = false;
    bool IsPlay = false;
    engine::Handle<engine::Image> TimeProgess;
    int numberRevive = 0;
    engine::Handle<engine::Text> SearchView;
    engine::Handle<engine::Text> RandomeView;
    engine::Handle<engine::SceneObject> IconVideoSearchView;
    engine::Handle<engine::SceneObject> IconVideoRandomView;
    float ScoreTime = 10;
    int MaxScoreTime = 10;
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
    bool IsSwaping() const { return _isSwaping; }
    engine::Vector3 Center() const { return _center; }

    // --- Board ---
    void SetMapInfor();
    void SetSize1();
    void SetSize2();
    void SetSize3();
    // World position of a board cell (ring cells included).
    engine::Vector3 CellPosition(int row, int col) const;
    void CreateNewGame(bool reset);
    void InitAllSprite();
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

    // --- Saved game ---
    void SaveData();
    void ClearData();
    void LoadData();
    static int GetScore();
    static void SaveScore();
    static int GetHighScore();
    static void SaveHighScore();

    // --- Button handlers ---
    void ButtonHomePlayClick();
    void ButtonHomeContinueClick();
    void ButtonSearchClick();
    void ButtonSwapClick();
    void ButtonReplayClick();
    void ButtonNextClick();
    void ButtonPauseClick();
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
    void HandlePress();
    void ResolveMatch();
    void CreateLine();
    void Lose();
    void LevelGiftCheck(bool& giftOpened);
    void LogAppNotice(const char* what, bool flag);
    void ClearStaleReferences();
    void PlaceTile(Item& tile, int row, int col);
    void RefreshSearchViews();

    engine::Vector3 _center;
    engine::Vector2 _tempPos;
    engine::Vector2 _mousePos;
    float _itemSizeX = 0.86f;
    float _itemSizeY = 0.86f;
    bool _isSwaping = false;
    int _level = 0;
    float _maxTime = 60;
    float _curTime = 0;
    int _numSearch = 0;
    int _numRandom = 0;
    engine::Vector2 _tempPosMove;
    // Lets this engine's tile views find their art here; ends with the controller.
    BoardArt::Registration _artRegistration;
    static inline int _score = 0;
};

}  // namespace lumora
