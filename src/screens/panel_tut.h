// The tutorial: the Tut content of the board overlay. It shows one of two pictures, chosen
// once on its first frame from the art flag. The game plays on once the overlay has finished
// hiding.
#pragma once

#include "engine/component.h"
#include "engine/handle.h"

namespace engine {
class Button;
class SceneObject;
}  // namespace engine

namespace lumora {

class PanelTut : public engine::Component {
  public:
    engine::Handle<engine::SceneObject> panelFake;
    engine::Handle<engine::SceneObject> panelReal;
    engine::Handle<engine::Button> buttonClose;

    // Hides the overlay.
    void OnClickClose();

  protected:
    void OnStart() override;
};

}  // namespace lumora
