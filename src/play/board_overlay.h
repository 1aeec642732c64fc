// What the game controller asks of the board overlay: open one of its contents or hide it. The
// overlay lives in screens/, above the controller, so it implements this and lends itself to the
// controller (ManagerController::RegisterOverlay); the controller never includes the screens.
#pragma once

#include <functional>

namespace lumora {

class BoardOverlay {
  public:
    virtual ~BoardOverlay() = default;

    // The controller plays only while IsOpen is false. An opening while the overlay is
    // sliding away cuts that hide short and stays open.
    virtual void SetTimeOut() = 0;   // the revive offer
    virtual void SetGameover() = 0;  // the loss
    virtual void SetPause() = 0;     // the pause panel; the tiles are hidden meanwhile
    // The same pause panel for an app sent to the background (the window lost its focus):
    // nobody is looking, so it is no occasion for an interstitial.
    virtual void SetAppPause() = 0;
    virtual void SetComplete() = 0;  // the level is won
    virtual void ShowGift() = 0;     // the level gift
    virtual void ShowTUT() = 0;      // the tutorial
    // Slides the overlay away, then calls `callBack` when set.
    virtual void Hide(std::function<void()> callBack) = 0;
    // Whether the overlay covers the board: from an opening until its hide has ended.
    virtual bool IsOpen() const = 0;
};

}  // namespace lumora
