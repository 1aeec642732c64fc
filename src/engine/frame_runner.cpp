#include "engine/frame_runner.h"

namespace engine {

void FrameRunner::Frames(std::int64_t count) {
    for (std::int64_t i = 0; i < count; ++i) _engine.Frame(_dt);
}

std::int64_t FrameRunner::Seconds(float seconds) {
    const Clock& clock = _engine.Time();
    // A little slack so that float frame steps summing to just under the target still count.
    constexpr double kSlack = 1e-6;
    double passed = 0;
    std::int64_t frames = 0;
    while (passed + kSlack < seconds) {
        _engine.Frame(_dt);
        ++frames;
        const bool noGameTime = clock.Held() || clock.TimeScale() == 0;
        passed += noGameTime ? clock.UnscaledDeltaTime() : clock.DeltaTime();
    }
    return frames;
}

bool FrameRunner::Until(const std::function<bool()>& done, std::int64_t maxFrames) {
    for (std::int64_t i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        _engine.Frame(_dt);
    }
    // Counts a condition met by the last frame, and is the sole check when maxFrames is 0.
    return done();
}

}  // namespace engine
