// The level gift: the Gift content of the board overlay. A closed gift; a rewarded video
// reveals one hint or one shuffle, which the player claims; closing without the video grants
// the gift of the last kind revealed (a hint at first). The game plays on once the overlay has
// finished hiding; the panel itself does not touch the play flag.
#pragma once

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/routine.h"

namespace engine {
class Button;
class SceneObject;
}  // namespace engine

namespace lumora {

class PanelGift : public engine::Component {
  public:
    engine::Handle<engine::Button> buttonAd;
    engine::Handle<engine::Button> buttonClose;
    engine::Handle<engine::Button> buttonClaim;
    engine::Handle<engine::SceneObject> objectSearch;
    engine::Handle<engine::SceneObject> objectSwap;
    engine::Handle<engine::SceneObject> objectGift;
    // 0: one hint, 1: one shuffle. Kept between openings.
    int idGift = 0;

    void OnClickDouble();
    void OnAdComplete();
    void OnClickClaim();
    void OnClickClose();
    void SetReward();
    engine::Routine IEStart();
    engine::Routine IEShowClose();

  protected:
    void OnStart() override;
    void OnEnable() override;

  private:
    engine::RoutineId _showClose = 0;
};

}  // namespace lumora
