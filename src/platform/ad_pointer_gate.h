// Which pointer events the test ads take before the game sees them. A front-end asks for every
// press, move and release: a press on a creative (its close button, its call to action, a
// banner) is the ads', and so is the rest of that press; while an interstitial or a video
// covers the window the game gets nothing, except the release of a press it already holds,
// so that no button of the game stays pressed under the ad.
#pragma once

#include "engine/math.h"
#include "platform/ad_screen.h"

namespace platform {

class AdPointerGate {
  public:
    enum class Phase { Down, Move, Up };

    // Whether the game gets this event. `pixel` is in output pixels over a `output` window
    // with `scale` pixels a point; `gameHoldsPress` says a press of the game is under way.
    // A press the ads take is handed to them here (Press acts on it).
    bool GameGets(AdScreen& screen, engine::Vector2 pixel, engine::Vector2 output, float scale,
                  Phase phase, bool gameHoldsPress);

  private:
    bool _pressOnAd = false;  // the press under way began on a creative
};

}  // namespace platform
