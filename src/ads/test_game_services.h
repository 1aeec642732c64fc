// The debug menu: a screen-space canvas "CanvasTest" holding a column "Grid" of four buttons
// (show banner, hide banner, show an interstitial through the game's gates, show a video) for
// trying the ad networks by hand. GameServicesManager adds it when ShowTestMenu is set. While it
// is shown it covers the whole screen, as the ads it shows do: play holds still under it and a
// press beside its buttons reaches nothing.
#pragma once

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/registration.h"

namespace engine {
class SceneObject;
}  // namespace engine

namespace lumora {

class AdmobController;

class TestGameServices : public engine::Component {
  public:
    [[nodiscard]] bool Shown() const;
    void SetShown(bool shown);
    // The canvas, once built on the first frame.
    engine::Handle<engine::SceneObject> CanvasTest;

  protected:
    void OnStart() override;
    void OnDestroy() override;

  private:
    AdmobController& Controller();
    bool _wantShown = true;
    engine::Registration _cover;
};

}  // namespace lumora
