// What covers the whole screen and holds play while it is up, as a phone pauses an app under a
// full-screen ad: the ad networks' interstitials and videos (drawn by the front-end, outside the
// scene) and menus of the scene that stand over play. The engine asks at the start of every
// frame (see the frame order in engine.h); while any cover is up, game time stands still, so the
// level clock, timed calls, game-time waits and tweens do not move, while real time (the ads'
// own countdowns) runs on. Who draws a cover and how it closes is its owner's business.
//
//     engine::Registration held = engine.Covers().Add(ScreenCovers::Kind::Outside,
//                                                     [&sdk] { return sdk.CoversScreen(); });
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/registration.h"

namespace engine {

class ScreenCovers {
  public:
    enum class Kind {
        // Drawn over the scene by the front-end (a full-screen ad): the scene gets no pointer
        // input and none of its buttons can be reached while it is up.
        Outside,
        // Part of the scene (a menu over play): it takes the pointer itself, so only what it
        // lays over play is out of reach.
        InScene,
    };

    ScreenCovers();

    // Adds a cover that is up whenever `up` answers true, until the Registration goes.
    [[nodiscard]] Registration Add(Kind kind, std::function<bool()> up);
    // Whether any cover is up now: play is held.
    [[nodiscard]] bool Any() const;
    // Whether a cover from outside the scene is up now: the scene gets no input.
    [[nodiscard]] bool Outside() const;

  private:
    struct Entry {
        int id;
        Kind kind;
        std::function<bool()> up;
    };
    bool AnyOf(bool outsideOnly) const;

    // Shared with the Registrations, so one that outlives the engine releases nothing.
    std::shared_ptr<std::vector<Entry>> _entries;
    int _lastId = 0;
};

}  // namespace engine
