// Game time and real time. The frame runner advances the clock once per frame; nothing in the
// game reads the wall clock directly, so tests and the driver decide how time passes.
#pragma once

#include <cstdint>

namespace engine {

class Clock {
  public:
    // Seconds of scaled game time since start (the sum of every frame's DeltaTime).
    float Time() const { return static_cast<float>(_time); }
    double TimePrecise() const { return _time; }
    // Seconds of real time since start, unaffected by the time scale.
    float RealtimeSinceStartup() const { return static_cast<float>(_realtime); }
    double RealtimePrecise() const { return _realtime; }
    // This frame's step of game time (scaled) and of real time.
    float DeltaTime() const { return _delta; }
    float UnscaledDeltaTime() const { return _unscaledDelta; }
    float TimeScale() const { return _timeScale; }
    void SetTimeScale(float scale) { _timeScale = scale < 0 ? 0 : scale; }
    // Frames begun so far; the first frame is 1.
    std::uint64_t FrameCount() const { return _frame; }
    // Whether this frame holds play: something covers the screen, so game time stands still
    // whatever the time scale says (see screen_covers.h).
    bool Held() const { return _held; }

    // Starts a new frame that lasts `realSeconds` of real time.
    void Advance(float realSeconds) { Step(realSeconds, false); }
    // Starts a new frame in which only real time passes.
    void AdvanceHeld(float realSeconds) { Step(realSeconds, true); }

  private:
    void Step(float realSeconds, bool held) {
        ++_frame;
        _held = held;
        _unscaledDelta = realSeconds;
        _delta = held ? 0.0f : realSeconds * _timeScale;
        _realtime += realSeconds;
        _time += _delta;
    }

    double _time = 0;
    double _realtime = 0;
    float _delta = 0;
    float _unscaledDelta = 0;
    float _timeScale = 1;
    std::uint64_t _frame = 0;
    bool _held = false;
};

}  // namespace engine
