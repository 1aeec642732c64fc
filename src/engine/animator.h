// A minimal animator for short one-shot clips, such as the brightness pulse of a tile's idle
// flash. It only keeps time: a renderer (or the clip's callback) turns Value() into something
// visible. Clips run on game time in the animator's own OnUpdate and fall back to idle when
// they end.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"

namespace engine {

class Animator : public Component {
  public:
    static constexpr std::string_view kIdle = "Idle";

    // Called with the clip's normalized time (0 when it starts, 1 on its last sample).
    using Sample = std::function<void(float normalizedTime)>;

    // Adds a clip lasting `seconds`, or replaces the one of that name. Set states up before
    // playing them: not from inside a sample callback.
    void AddState(std::string name, float seconds, Sample onSample = {});
    bool HasState(std::string_view name) const;

    // Restarts the named clip from its start, even when it is already playing. The clip starts
    // counting in the next frame, so in this frame it reads from its start whichever component
    // updates first. kIdle (or an unknown name, with a warning) returns to idle.
    void Play(std::string_view name);

    // kIdle, or the clip playing now.
    std::string_view CurrentState() const;
    bool IsIdle() const { return _current < 0; }
    // How far the current clip has run, 0..1; 0 when idle.
    float NormalizedTime() const;
    // The pulse of the current clip: rises smoothly from 0 to 1 at the middle and back to 0 at
    // the end, with no jump at either end; 0 when idle.
    float Value() const;

  protected:
    void OnUpdate() override;
    // A switched-off animator forgets its clip, so the tile comes back unlit.
    void OnDisable() override { _current = -1; }

  private:
    struct State {
        std::string name;
        float length = 0;
        Sample onSample;
    };

    std::vector<State> _states;
    int _current = -1;  // index into _states; -1 when idle
    float _elapsed = 0;
    std::uint64_t _startFrame = 0;
    std::uint64_t _plays = 0;  // counts Play calls, to notice one made from a callback
};

}  // namespace engine
