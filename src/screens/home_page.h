// The home page: title, play and continue buttons, rate, share, more games and the sound
// switch. It starts the game context once per run, shows the continue button only when there
// is something to continue (on the first visit of a run), animates its title and buttons in on
// every visit, and opens the daily gift once a calendar day when asked to check.
#pragma once

#include <functional>
#include <optional>

#include "engine/event.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/routine.h"
#include "screens/animation_base.h"
#include "screens/page_pase.h"

namespace engine {
class Button;
class RectTransform;
class SceneObject;
}  // namespace engine

namespace lumora {

// The entrance animation of the home page's title and buttons.
class HomePageAnimation : public AnimationBase {
  public:
    engine::Handle<engine::RectTransform> _title;
    engine::Handle<engine::RectTransform> _play;
    engine::Handle<engine::RectTransform> _continue;
    engine::Handle<engine::RectTransform> _rate;
    engine::Handle<engine::RectTransform> _share;
    engine::Handle<engine::RectTransform> _more;
    // Kept from the page's design; nothing reads it.
    int sTitle = 0;
    // The title's anchored position, recorded when the component is created.
    engine::Vector2 pTitle;

    // Each element grows from nothing to full size in 0.3 s, one after another (title, play
    // after 0.1 s, continue 0.2 s, rate 0.3 s, more and share 0.4 s); the share element's end
    // calls `callBack`.
    void RunAnimationOut(Action callBack) override;
    // Calls `callBack` at once when set.
    void RunAnimationIn(Action callBack) override;

  protected:
    void OnCreate() override;
};

class HomePage : public PagePase {
  public:
    engine::Handle<HomePageAnimation> Ani;
    engine::Handle<engine::SceneObject> buttonContinue;
    // The promotion popup, switched off until a visit offers it.
    engine::Handle<engine::SceneObject> panelPromotion;
    // The daily gift panel (PanelDailyGift), off until offered.
    engine::Handle<engine::SceneObject> panelDailyLogin;

    void ShowPage() override;
    // Opens the developer's page of the store.
    void OnButtonMoregameClick();
    // Shares this app's store page as a text, where the device has a share sheet; elsewhere it
    // does nothing.
    void OnButtonShareClick();
    // Opens the daily gift when it is owed (DailyGiftRecord::Due): an offer left open, or a
    // date at least a day past the last gift taken. Nothing while the page is leaving.
    void CheckDailyGift();
    // The promotion popup has closed: the daily gift gets its turn.
    void OnPanelPromotionClose();
    // The close button of the panel open over the page (the daily gift, the promotion popup)
    // while that button shows: what the back key presses. nullptr otherwise.
    engine::Button* PanelCloseButton() const;
    // Every visit, 0.3 real seconds in: on the very first play the banner shows and the
    // first-play flag clears; on every later visit, after a short pause, a daily gift left open
    // comes back, or else by chance (PercentShowStart) one of the promotion popup or the daily
    // gift (PercentShowCross) is offered. Nothing is offered once the page is leaving.
    engine::Routine IEShowBanner();

    static constexpr const char* kShareSubject = "Classic game";
    static constexpr const char* kShareTitle = "Lumora";

  protected:
    void OnStart() override;
    void OnEnable() override;
    void OnDestroy() override;

  private:
    // Draws the two chances of a visit and offers the panel they choose.
    void OfferPanel();

    std::optional<engine::Event<>::Id> _promotionClose;
};

}  // namespace lumora
