// The daily gift: the home page's panel, opened at most once a calendar day. It offers one
// shuffle; a rewarded video watched to the end doubles the offer to two and grants them at once,
// and Claim then only closes. Closing without the video grants the one. A gift granted is kept
// in the store at once (ManagerController::BankShuffles) until the next level takes it, and the
// day's offer counts as taken in the same flush (DailyGiftRecord).
#pragma once

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/routine.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace lumora {

class PanelDailyGift : public engine::Component {
  public:
    engine::Handle<engine::Text> textNumberSwap;
    engine::Handle<engine::Button> buttonDouble;
    engine::Handle<engine::Button> buttonClose;
    engine::Handle<engine::Button> buttonClaim;
    // The video was watched in this opening.
    bool isDouble = false;

    // Asks for the rewarded video that doubles the offer.
    void OnClickDouble();
    // The video was watched: two shuffles, granted now; claim only.
    void OnDouble();
    // Both switch the panel off, then grant the offer unless the video has.
    void OnClickClaim();
    void OnClickClose();
    // Grants two shuffles after a video, else one; once an opening.
    void SetReward();
    engine::Routine IEStart();
    engine::Routine IEShowClose();

  protected:
    void OnStart() override;
    void OnEnable() override;

  private:
    void Leave();

    engine::RoutineId _showClose = 0;
    // The offer of this opening has been granted; a second tap must not grant it again.
    bool _granted = false;
};

}  // namespace lumora
