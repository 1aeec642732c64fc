// The board overlay: a panel that slides in over the board with one of six contents (pause,
// game over, level complete, the revive offer, the level gift, the tutorial). The game
// controller decides when it opens, and plays only while it is closed. The last opening wins: one
// made while the panel is still sliding away cuts that hide short and stays.
#pragma once

#include <functional>
#include <optional>

#include "engine/handle.h"
#include "engine/registration.h"
#include "engine/tween.h"
#include "play/board_overlay.h"
#include "screens/page_pase.h"

namespace engine {
class RectTransform;
class SceneObject;
class Text;
}  // namespace engine

namespace lumora {

class ManagerController;

class GameBoard : public PagePase, public BoardOverlay {
  public:
    engine::Handle<engine::RectTransform> Popup;
    // The popup body's height without a native ad; each opening starts from it, so a body grown
    // for the ad of one panel does not stay tall for the next (0: the height is left alone).
    float PopupHeight = 0;
    engine::Handle<engine::SceneObject> Pause;
    engine::Handle<engine::SceneObject> Gameover;
    engine::Handle<engine::SceneObject> Complete;
    engine::Handle<engine::SceneObject> Continue;
    engine::Handle<engine::SceneObject> Gift;
    engine::Handle<engine::SceneObject> Tut;
    engine::Handle<engine::Text> Level;
    // The level's result (score and best), shown with the game-over and level-complete
    // contents and hidden with every other.
    engine::Handle<engine::SceneObject> Result;
    engine::Handle<engine::Text> ResultScore, ResultBest;

    // Lends this overlay to `controller` for as long as this component lives.
    void AttachTo(ManagerController& controller);

    void SetTimeOut() override;
    void SetGameover() override;
    void SetPause() override;
    void SetAppPause() override;
    void SetComplete() override;
    void ShowGift() override;
    void ShowTUT() override;
    // Fades the overlay out and slides the panel away (at normal speed whatever the time
    // scale), then switches the overlay off and calls `callBack` when set. Ignored while an
    // earlier hide is still sliding.
    void Hide(std::function<void()> callBack) override;
    // From the first opening until the end of the slide that hides it.
    bool IsOpen() const override;
    void ShowPage() override;
    // Switches all six contents off, and the result with them.
    void Reset();
    // The delayed interstitials of game over and level complete. Game over resets the
    // interstitial count when its interstitial closes, level complete before it asks.
    void ShowAdGameOver();
    void ShowAdComplete();

    // The score the game-over panel shows while it is up (not once it starts to leave): the loss
    // puts the score back to 0 as the panel opens, and the top bar keeps the panel's number.
    [[nodiscard]] std::optional<int> LossScoreOnShow() const;

    // The content shown now ("Pause", "Gameover", ...) or "none" when the overlay is off.
    const char* ShownContent() const;

  protected:
    void OnCreate() override;
    void OnDestroy() override;

  private:
    void Open(engine::Handle<engine::SceneObject>& content);
    // Opens the pause panel; false when another content stays open instead.
    bool OpenPause();
    // Game over and level complete: counts the interstitial occasion; when pacing allows one,
    // `showAd` runs DelayAd real seconds later, otherwise the native ad shows at once.
    void CountOccasionThen(void (GameBoard::*showAd)());
    // Ends a hide still sliding: the slide stops and its callback runs now.
    void CutHideShort();
    void FinishHide();
    void SetLevelCaption(int level);
    // Writes the score and the best as they stand and shows them.
    void ShowResult();
    std::uint64_t _levelSub = 0;
    engine::Registration _lent;
    engine::TweenId _slide = engine::kNoTween;
    std::function<void()> _afterHide;
    // From a hide's start until the next opening.
    bool _leaving = false;
    // The score the result was written with.
    int _resultScore = 0;
};

}  // namespace lumora
