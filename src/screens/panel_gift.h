// The level gift: the Gift content of the board overlay. A closed gift; a rewarded video
// reveals one hint or one shuffle and grants it at once (kept in the store with the level), and
// Claim then only closes; closing without the video grants the gift of the last kind revealed
// (a hint at first). The game plays on once the overlay has finished hiding; the panel itself
// does not touch the play flag.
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
    // Grants one gift of the kind `idGift` names; once an opening.
    void SetReward();
    engine::Routine IEStart();
    engine::Routine IEShowClose();

  protected:
    void OnStart() override;
    void OnEnable() override;

  private:
    engine::RoutineId _showClose = 0;
    // The gift of this opening has been granted: by the video, or by Close.
    bool _granted = false;
};

}  // namespace lumora
