// How soon a front-end steps the game again. While the picture changes, every frame of the
// display is stepped. Once it has stayed the same for a few frames the game rests: the next
// step comes when the engine has something scheduled, when input or the window asks for one,
// or after a short rest at most, for the components that change things in their own update
// without scheduling anything. The rest is shorter than the longest frame the game clock
// counts (kLongestFrame in the front-ends), so a resting level's clock loses no time.
#pragma once

namespace engine {

class FramePacer {
  public:
    // Unchanged frames in a row before the game rests.
    static constexpr int kStillFrames = 6;
    // The longest rest between two steps of a still picture.
    static constexpr double kRestSeconds = 0.08;

    // After a step: whether it changed what the screen shows.
    void Stepped(bool changed) { _still = changed ? 0 : _still + 1; }
    // Input came, or the screen must be drawn again: step at the display's pace.
    void Wake() { _still = 0; }
    bool Resting() const { return _still >= kStillFrames; }
    // Seconds to wait before the next step, 0 meaning the display's next frame; `untilDue` is
    // the engine's SecondsUntilDue.
    double Wait(double untilDue) const {
        if (!Resting()) return 0;
        return untilDue < kRestSeconds ? (untilDue > 0 ? untilDue : 0) : kRestSeconds;
    }

  private:
    int _still = 0;
};

}  // namespace engine
