// Switches one promotion object on once the game has run for a set time, so the promotion does
// not crowd the first seconds of a run. The scene chooses the object and the delay.
#pragma once

#include "engine/component.h"
#include "engine/handle.h"

namespace engine {
class SceneObject;
}

namespace lumora {

class LoadAppController : public engine::Component {
  public:
    // Whether `app` has been switched on.
    bool isLoadApp = false;
    // Seconds of game time since the start of the game.
    float timeToShowAppPromotion = 0;
    engine::Handle<engine::SceneObject> app;

  protected:
    void OnUpdate() override;
};

}  // namespace lumora
