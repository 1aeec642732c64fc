/*
 * Remembers from press to release whether an ad took the press, so a drag that leaves the creative
 * still stays away from the game.
 */
#include "platform/ad_pointer_gate.h"

namespace platform {

bool AdPointerGate::GameGets(AdScreen& screen, engine::Vector2 pixel, engine::Vector2 output,
                             float scale, Phase phase, bool gameHoldsPress) {
    if (phase == Phase::Down) {
        // Every new press overwrites the flag.
        _pressOnAd = screen.Press(pixel, output.x, output.y, scale);
        if (_pressOnAd) return false;
    } else if (_pressOnAd) {
        if (phase == Phase::Up) _pressOnAd = false;
        return false;
    }
    return !screen.FullScreen() || (phase == Phase::Up && gameHoldsPress);
}

}  // namespace platform
