// The board overlay: a panel that slides in over the board with one of six contents (pause,
// game over, level complete, the revive offer, the level gift, the tutorial). The game
// controller decides when it opens; every opening stops input and the clock.
#pragma once

#include <functional>

#include "engine/handle.h"
#include "screens/page_pase.h"

namespace engine {
class RectTransform;
class SceneObject;
class Text;
}  // namespace engine

namespace lumora {

class GameBoard : public PagePase {
  public:
    engine::Handle<engine::RectTransform> Popup;
    engine::Handle<engine::SceneObject> Pause;
    engine::Handle<engine::SceneObject> Gameover;
    engine::Handle<engine::SceneObject> Complete;
    engine::Handle<engine::SceneObject> Continue;
    engine::Handle<engine::SceneObject> Gift;
    engine::Handle<engine::SceneObject> Tut;
    engine::Handle<engine::Text> Level;

    void SetTimeOut();
    void SetGameover();
    void SetPause();
    void SetComplete();
    void ShowGift();
    void ShowTUT();
    // Fades the overlay out and slides the panel away (at normal speed whatever the time
    // scale), then switches the overlay off and calls `callBack` when set.
    void Hide(std::function<void()> callBack);
    void ShowPage() override;
    // Switches all six contents off.
    void Reset();

    // The content shown now ("Pause", "Gameover", ...) or "none" when the overlay is off.
    const char* ShownContent() const;

  protected:
    void OnCreate() override;
    void OnDestroy() override;

  private:
    void Open(engine::Handle<engine::SceneObject>& content);
    void SetLevelCaption(int level);
    std::uint64_t _levelSub = 0;
};

}  // namespace lumora
