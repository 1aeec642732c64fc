// Steps an engine with a fixed frame time, deterministically: the tests, the headless driver and
// the benchmarks advance the game through it. The desktop loop calls Engine::Frame itself with
// the measured frame time and draws after each frame.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/engine.h"

namespace engine {

class FrameRunner {
  public:
    explicit FrameRunner(Engine& engine, float frameSeconds = 1.0f / 60.0f)
        : _engine(engine), _dt(frameSeconds) {}

    float FrameSeconds() const { return _dt; }
    void SetFrameSeconds(float dt) { _dt = dt > 0 ? dt : _dt; }

    // Runs `count` frames.
    void Frames(std::int64_t count);
    // Runs frames until `seconds` of game time have passed; a frame with no game time (the time
    // scale at 0, or play held under a cover) counts its real time, so that the call always
    // ends. Returns the number of frames run.
    std::int64_t Seconds(float seconds);
    // Runs frames until `done()` holds, at most `maxFrames`; true when it held.
    bool Until(const std::function<bool()>& done, std::int64_t maxFrames);

  private:
    Engine& _engine;
    float _dt;
};

}  // namespace engine
